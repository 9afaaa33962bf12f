// The crop-and-zoom filter: the rectangle's clamp and refusal, the straight copy and the crop of
// every picture kind (pictures of four coloured quadrants: a cropped quadrant fills the frame
// with its colour), wider output rows, row order, short samples, dumps and the module.
#include "filters/crop/crop_scale_filter.h"
#include "tests/filters/filter_harness.h"
#include "tests/support/temp_home.h"

#include <array>
#include <cstdlib>
#include <functional>

namespace filtertest {
namespace {

using trimview::CropScaleFilter;
using trimview::ICropScale;
using trimview::ICropScaleDump;
using Colour = std::array<int, 3>;  // B G R, or Y U V

// Checks the crop filter on pictures whose every pixel is computed. A Layout describes one picture
// format, and the helpers derive its stride, frame size and byte positions from it. Paint and
// PixelAt both go through Offsets, so the tests speak of pixels counted from the top left,
// whatever the byte order. CropRun connects source, filter and sink; a test sets its rectangle
// after that and before Run, which streams the frames and returns what the sink received.
struct Layout {
    GUID subtype;
    LONG width;
    LONG height;  // signed, as the bitmap header gives it
    WORD bits;
};

bool Planar(const Layout& l) { return l.subtype == MEDIASUBTYPE_YV12 || l.subtype == MEDIASUBTYPE_I420; }
bool Rgb(const Layout& l) { return l.subtype == MEDIASUBTYPE_RGB24 || l.subtype == MEDIASUBTYPE_RGB32; }
// A negative height marks a top-down picture; the number of rows is its absolute value.
LONG Rows(const Layout& l) { return std::abs(l.height); }
// Planar formats give the luma stride, without padding. Packed rows are rounded up to 32 bits: 5
// pixels of 24 bits are 120 bits, which become 16 bytes.
LONG Stride(const Layout& l) { return Planar(l) ? l.width : LONG((l.width * l.bits + 31) / 32 * 4); }
// The two quarter-size chroma planes add half of the luma size: 64 x 48 gives 3,072 * 3 / 2 =
// 4,608 bytes. For packed formats the factor is 2 / 2, the plain stride times rows. Planar sizes
// need an even width and height.
std::size_t FrameBytes(const Layout& l) { return std::size_t(Stride(l) * Rows(l) * (Planar(l) ? 3 : 2) / 2); }

MediaType VideoType(const Layout& l)
{
    MediaType type;
    type.majortype = MEDIATYPE_Video;
    type.subtype = l.subtype;
    // Fields not set below stay zero, so YUY2 and YUYV types of one size differ in their subtype
    // alone.
    VIDEOINFOHEADER info{};
    info.bmiHeader.biWidth = l.width;
    info.bmiHeader.biHeight = l.height;
    info.bmiHeader.biBitCount = l.bits;
    info.bmiHeader.biSizeImage = DWORD(FrameBytes(l));
    type.lSampleSize = DWORD(FrameBytes(l));
    type.setFormat(FORMAT_VideoInfo, info);
    return type;
}

// The bytes of pixel (x, y), y counted from the top of the picture, for each of its components.
std::array<std::size_t, 3> Offsets(const Layout& l, LONG x, LONG y)
{
    // Only RGB heeds the sign of the height: with 48 rows and a positive height, y = 0 is stored
    // as row 47. The YUV formats below are stored from the top down in either case.
    if (Rgb(l)) {
        const LONG row = l.height > 0 ? Rows(l) - 1 - y : y;  // bottom-up rows
        const std::size_t at = std::size_t(row * Stride(l) + x * (l.bits / 8));
        return {at, at + 1, at + 2};
    }
    if (Planar(l)) {
        const std::size_t luma = std::size_t(l.width * Rows(l));
        // Each block of 2 x 2 pixels shares one byte per chroma plane: at a width of 64, pixel (5,
        // 3) uses entry 1 * 32 + 2 = 34.
        const std::size_t chroma = std::size_t((y / 2) * (l.width / 2) + x / 2);
        const std::size_t quarter = luma / 4;
        const bool yv12 = l.subtype == MEDIASUBTYPE_YV12;
        // YV12 stores V before U, and I420 the other way round. For 64 x 48 in YV12, V starts at
        // 3,072 and U at 3,840; the result is ordered Y, U, V for both.
        return {std::size_t(y * l.width + x), luma + (yv12 ? quarter : 0) + chroma, luma + (yv12 ? 0 : quarter) + chroma};
    }
    // Two pixels share four bytes, Y U Y V. Pixel 5 lies in the group at byte 8, so its luma is
    // byte 10 and its chroma bytes are 9 and 11.
    const std::size_t pair = std::size_t(y * Stride(l) + (x / 2) * 4);
    return {pair + std::size_t(x % 2) * 2, pair + 1, pair + 3};
}

std::vector<BYTE> Paint(const Layout& l, const std::function<Colour(LONG, LONG)>& colourAt)
{
    std::vector<BYTE> frame(FrameBytes(l), 0);
    // Pixels that share chroma bytes overwrite one another, so the last one painted, at the right
    // and bottom of its group, decides the chroma. Row padding stays zero.
    for (LONG y = 0; y < Rows(l); ++y)
        for (LONG x = 0; x < l.width; ++x) {
            const Colour c = colourAt(x, y);
            const auto at = Offsets(l, x, y);
            for (int i = 0; i < 3; ++i) frame[at[std::size_t(i)]] = BYTE(c[std::size_t(i)]);
        }
    return frame;
}

Colour PixelAt(const std::vector<BYTE>& frame, const Layout& l, LONG x, LONG y)
{
    const auto at = Offsets(l, x, y);
    return {frame[at[0]], frame[at[1]], frame[at[2]]};
}

// Quadrant colours: top left, top right, bottom left, bottom right.
constexpr Colour kQuadrants[4] = {{40, 90, 200}, {160, 60, 100}, {80, 200, 30}, {220, 140, 180}};

std::function<Colour(LONG, LONG)> Quadrants(const Layout& l)
{
    // The lower half adds 2 and the right half adds 1, the same numbering as the quadrant loop
    // uses. The layout is captured by value, because the returned function may outlive the
    // argument.
    return [l](LONG x, LONG y) { return kQuadrants[(y >= Rows(l) / 2 ? 2 : 0) + (x >= l.width / 2 ? 1 : 0)]; };
}

// Runs frames through source -> filter -> sink; the output connects with `output` when given.
class CropRun {
public:
    CropRun(const Layout& in, const std::optional<Layout>& out = std::nullopt)
        : source(MakeObject<PushSource>(VideoType(in), LONG(FrameBytes(in)) + 64)), sink(MakeObject<CaptureSink>(MEDIATYPE_Video))
    {
        // The input connects first, as the output's type depends on it. EXPECT is used because
        // GoogleTest's ASSERT macros cannot return from a constructor.
        EXPECT_EQ(S_OK, source->pin()->Connect(filter->input(), nullptr));
        if (out) {
            const MediaType type = VideoType(*out);
            EXPECT_EQ(S_OK, filter->output()->Connect(sink->pin(), &type));
        } else {
            // Without a given type the pins agree on one between themselves.
            EXPECT_EQ(S_OK, filter->output()->Connect(sink->pin(), nullptr));
        }
    }

    std::vector<std::vector<BYTE>> Run(const std::vector<std::vector<BYTE>>& frames)
    {
        // The sink starts first and the source last, so everything downstream is ready when the
        // first frame arrives.
        for (IMediaFilter* f : {static_cast<IMediaFilter*>(sink.get()), static_cast<IMediaFilter*>(filter.get()),
                                static_cast<IMediaFilter*>(source.get())})
            f->Pause();
        for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(S_OK, source->Push(frames[i], REFERENCE_TIME(i) * 400000));
        // The result is not checked, because one test ends its stream with a sample that the
        // filter refuses.
        source->End();
        EXPECT_TRUE(sink->WaitForEnd());
        StopAll(source.get(), filter.get(), sink.get());
        std::vector<std::vector<BYTE>> out;
        for (const Delivered& d : sink->pin()->samples()) out.push_back(d.bytes);
        return out;
    }

    ComPtr<CropScaleFilter> filter = MakeObject<CropScaleFilter>(trimview::CLSID_CropScaleFilter);
    ComPtr<PushSource> source;
    ComPtr<CaptureSink> sink;
    // Has to stay the last member: it is initialised from the three pointers above and destroyed
    // before they are released.
    Unlink unlink{filter.get(), source.get(), sink.get()};
};

TEST(CropScaleFilterTest, ClampsOrRefusesRectangles)
{
    struct Case {
        const char* what;
        LONG height;
        win::RECT asked;
        HRESULT result;
        win::RECT kept;
    };
    // An empty rectangle counts as refused too, as the case with left and right both at 300 shows.
    // After a refusal the whole frame stays selected. A top-down frame takes the same coordinates
    // as a bottom-up one, since its row count is 480 as well.
    const Case cases[] = {
        {"beyond the frame", 480, {-10, -10, 5000, 5000}, S_OK, {0, 0, 640, 480}},
        {"inside", 480, {100, 50, 420, 290}, S_OK, {100, 50, 420, 290}},
        {"left past right", 480, {300, 50, 300, 290}, S_FALSE, {0, 0, 640, 480}},
        {"top past bottom", 480, {0, 300, 320, 200}, S_FALSE, {0, 0, 640, 480}},
        {"wholly outside", 480, {700, 0, 900, 480}, S_FALSE, {0, 0, 640, 480}},
        {"top-down frame", -480, {0, 0, 320, 240}, S_OK, {0, 0, 320, 240}},
    };
    for (const Case& c : cases) {
        // A new filter for each case, so that a refusal is measured against the initial rectangle
        // and not against one kept from an earlier case.
        CropRun run({MEDIASUBTYPE_RGB32, 640, c.height, 32});
        const ComPtr<ICropScale> crop = QueryAs<ICropScale>(static_cast<IBaseFilter*>(run.filter.get()));
        ASSERT_TRUE(crop);
        EXPECT_EQ(c.result, crop->SetCropRect(c.asked.left, c.asked.top, c.asked.right, c.asked.bottom)) << c.what;
        win::RECT kept;
        EXPECT_EQ(S_OK, crop->GetCropRect(&kept.left, &kept.top, &kept.right, &kept.bottom));
        EXPECT_EQ(kept, c.kept) << c.what;
        // The caller may pass null for values it does not want.
        EXPECT_EQ(S_OK, crop->GetCropRect(nullptr, nullptr, nullptr, nullptr));
    }
}

TEST(CropScaleFilterTest, CopiesWholeFramesAndZoomsIntoQuadrants)
{
    // All kinds share one size, so the quadrant borders at column 32 and row 24 fall on even
    // positions and no chroma byte is shared by two colours.
    const Layout kinds[] = {
        {MEDIASUBTYPE_RGB24, 64, 48, 24}, {MEDIASUBTYPE_RGB32, 64, 48, 32}, {MEDIASUBTYPE_RGB32, 64, -48, 32},
        {MEDIASUBTYPE_YUY2, 64, 48, 16},  {MEDIASUBTYPE_YUYV, 64, 48, 16},  {MEDIASUBTYPE_YV12, 64, 48, 12},
        {MEDIASUBTYPE_I420, 64, 48, 12},
    };
    for (const Layout& l : kinds) {
        SCOPED_TRACE(testing::Message() << "subtype " << std::hex << l.subtype.Data1 << std::dec << " height " << l.height);
        const std::vector<BYTE> picture = Paint(l, Quadrants(l));
        CropRun run(l);
        // The whole frame passes unchanged, then each quadrant fills the frame.
        std::vector<std::vector<BYTE>> outputs = run.Run({picture});
        ASSERT_EQ(outputs.size(), 1u);
        EXPECT_EQ(outputs[0], picture);
        for (int q = 0; q < 4; ++q) {
            // Quadrant 2, for example, gives left 0 and top 24. Its 32 x 24 pixels are stretched
            // to twice their size to fill the frame again.
            const LONG left = q % 2 ? l.width / 2 : 0;
            const LONG top = q / 2 ? Rows(l) / 2 : 0;
            // Run ends its stream and the sink collects what it gets, so each quadrant has a graph
            // of its own.
            CropRun zoom(l);
            ASSERT_EQ(S_OK, zoom.filter->SetCropRect(left, top, left + l.width / 2, top + Rows(l) / 2));
            outputs = zoom.Run({picture});
            ASSERT_EQ(outputs.size(), 1u);
            ASSERT_EQ(outputs[0].size(), picture.size());
            // The odd steps reach both even and odd rows and columns, and so every position within
            // a shared chroma group.
            for (LONG y = 0; y < Rows(l); y += 7)
                for (LONG x = 0; x < l.width; x += 5) {
                    const Colour got = PixelAt(outputs[0], l, x, y);
                    // A difference of 2 allows for rounding in the scaler, but not for colour
                    // leaking in from the next quadrant.
                    for (int i = 0; i < 3; ++i)
                        ASSERT_NEAR(got[std::size_t(i)], kQuadrants[q][std::size_t(i)], 2) << "quadrant " << q << " at " << x << "," << y;
                }
        }
    }
}

TEST(CropScaleFilterTest, WiderOutputRowsKeepTheInputWidthAndFlipRowOrder)
{
    // RGB32 640 wide into 704-pixel rows: 640 pixels of picture, then padding.
    const Layout in{MEDIASUBTYPE_RGB32, 640, 8, 32};
    // The first component tells the column, up to 639 / 3 = 213, and the second tells the row, up
    // to 140, so both fit into a byte.
    const std::vector<BYTE> picture = Paint(in, [](LONG x, LONG y) { return Colour{int(x / 3), int(y * 20), 7}; });
    {
        CropRun run(in, Layout{MEDIASUBTYPE_RGB32, 704, 8, 32});
        // The left half is stretched to the input's 640 columns, not to the 704 of the output row.
        ASSERT_EQ(S_OK, run.filter->SetCropRect(0, 0, 320, 8));
        const std::vector<std::vector<BYTE>> outputs = run.Run({picture});
        ASSERT_EQ(outputs.size(), 1u);
        ASSERT_EQ(outputs[0].size(), std::size_t(704 * 4 * 8));
        for (LONG y = 0; y < 8; ++y) {
            // A row takes 704 * 4 = 2,816 bytes. Source column 319 was painted with 319 / 3 = 106,
            // and as this component does not depend on the row, the row order plays no part.
            EXPECT_NEAR(outputs[0][std::size_t(y * 704 * 4 + 639 * 4)], 106, 2);  // column 639 shows column 319
            EXPECT_EQ(outputs[0][std::size_t(y * 704 * 4 + 640 * 4)], 0);         // padding
        }
    }
    // A top-down output of a bottom-up input: the rows turn over.
    CropRun run(in, Layout{MEDIASUBTYPE_RGB32, 640, -8, 32});
    const std::vector<std::vector<BYTE>> outputs = run.Run({picture});
    ASSERT_EQ(outputs.size(), 1u);
    const Layout out{MEDIASUBTYPE_RGB32, 640, -8, 32};
    // Each side is read with its own row order, so equal pixels mean that the picture stays
    // upright while its stored rows are reversed. No rectangle is set, so the match has to be
    // exact.
    for (LONG y = 0; y < 8; ++y) EXPECT_EQ(PixelAt(outputs[0], out, 5, y), PixelAt(picture, in, 5, y));
}

TEST(CropScaleFilterTest, PlanarFramesGoPlaneByPlaneIntoWiderRows)
{
    for (const GUID& subtype : {MEDIASUBTYPE_YV12, MEDIASUBTYPE_I420}) {
        const Layout in{subtype, 64, 16, 12};
        // Luma rows grow from 64 to 80 bytes and chroma rows from 32 to 40. A copy that ignored
        // the planes' own strides would shift the picture.
        const Layout out{subtype, 80, 16, 12};
        const std::vector<BYTE> picture = Paint(in, [](LONG x, LONG y) { return Colour{int(x * 3), int(16 + y * 8), int(200 - x)}; });
        for (const bool crop : {false, true}) {
            CropRun run(in, out);
            if (crop) {
                // The upper 8 rows are stretched over all 16, so output row y shows input row y /
                // 2; the full width stays as it is.
                ASSERT_EQ(S_OK, run.filter->SetCropRect(0, 0, 64, 8));
            }
            const std::vector<std::vector<BYTE>> outputs = run.Run({picture});
            ASSERT_EQ(outputs.size(), 1u);
            ASSERT_EQ(outputs[0].size(), FrameBytes(out));
            // Only the 64 picture columns are compared; the 16 added ones are not.
            for (LONG y = 0; y < 16; y += 3)
                for (LONG x = 0; x < 64; x += 5) {
                    const Colour expected = PixelAt(picture, in, x, crop ? y / 2 : y);
                    const Colour got = PixelAt(outputs[0], out, x, y);
                    // A straight copy has to match exactly. When stretching, 8 allows for blending
                    // between rows: it is the second component's step from one row to the next.
                    for (int i = 0; i < 3; ++i)
                        ASSERT_NEAR(got[std::size_t(i)], expected[std::size_t(i)], crop ? 8 : 0) << x << "," << y << " crop " << crop;
                }
        }
    }
}

TEST(CropScaleFilterTest, YuyvCropsStartOnWholePixelGroups)
{
    // Columns 0-2 white, the rest black: a crop from column 3 starts at column 0 and shows white.
    const Layout l{MEDIASUBTYPE_YUY2, 64, 16, 16};
    const std::vector<BYTE> picture = Paint(l, [](LONG x, LONG) { return x < 3 ? Colour{235, 128, 128} : Colour{16, 128, 128}; });
    CropRun run(l);
    ASSERT_EQ(S_OK, run.filter->SetCropRect(3, 0, 35, 16));
    const std::vector<std::vector<BYTE>> outputs = run.Run({picture});
    ASSERT_EQ(outputs.size(), 1u);
    // Column 3 itself is black, with a luma of 16, so a value above 200 shows that the crop began
    // to its left.
    EXPECT_GT(PixelAt(outputs[0], l, 0, 8)[0], 200);
}

TEST(CropScaleFilterTest, RefusesShortSamplesAndDumpsFrames)
{
    testsupport::TempHome home;
    const Layout l{MEDIASUBTYPE_YUY2, 32, 8, 16};
    const std::vector<BYTE> first = Paint(l, [](LONG x, LONG) { return Colour{int(x * 4), 100, 150}; });
    const std::vector<BYTE> second = Paint(l, [](LONG, LONG y) { return Colour{int(y * 9), 110, 140}; });
    CropRun run(l);
    // The encoded paths are kept in variables so that the pointers passed to SetDumpFiles stay
    // valid during the call.
    const QByteArray inPath = QFile::encodeName(home.filePath(QStringLiteral("in.raw")));
    const QByteArray outPath = QFile::encodeName(home.filePath(QStringLiteral("out.raw")));
    ASSERT_EQ(S_OK, QueryAs<ICropScaleDump>(static_cast<IBaseFilter*>(run.filter.get()))->SetDumpFiles(inPath.constData(), outPath.constData()));
    // The crop makes the output differ from the input, so the two dumps cannot be mistaken for
    // each other.
    ASSERT_EQ(S_OK, run.filter->SetCropRect(0, 0, 16, 8));
    // A sample one byte short of a frame stops the stream; nothing of it is delivered.
    std::vector<BYTE> shortFrame = first;
    shortFrame.pop_back();
    const std::vector<std::vector<BYTE>> outputs = run.Run({first, second, shortFrame});
    ASSERT_EQ(outputs.size(), 2u);
    QByteArray expectedIn;
    QByteArray expectedOut;
    // The input dump too holds just the two whole frames: the short sample is refused before
    // anything of it is written.
    for (const auto& f : {first, second}) expectedIn.append(reinterpret_cast<const char*>(f.data()), int(f.size()));
    for (const auto& f : outputs) expectedOut.append(reinterpret_cast<const char*>(f.data()), int(f.size()));
    // This comes before the files are read, as written data may still be buffered while they are
    // open.
    run.filter->SetDumpFiles(nullptr, nullptr);  // closes both
    EXPECT_EQ(testsupport::ReadFile(home.filePath(QStringLiteral("in.raw"))), expectedIn);
    EXPECT_EQ(testsupport::ReadFile(home.filePath(QStringLiteral("out.raw"))), expectedOut);
}

TEST(CropScaleFilterTest, ChecksTypes)
{
    const ComPtr<CropScaleFilter> filter = MakeObject<CropScaleFilter>(trimview::CLSID_CropScaleFilter);
    const MediaType rgb = VideoType({MEDIASUBTYPE_RGB32, 64, 48, 32});
    // Each refused type is a copy of the accepted one with a single field changed, so its result
    // can be traced to that field.
    MediaType other = rgb;
    other.subtype = MEDIASUBTYPE_NV12;
    MediaType audio = rgb;
    audio.majortype = MEDIATYPE_Audio;
    MediaType noInfo = rgb;
    noInfo.formattype = FORMAT_VideoInfo2;
    EXPECT_EQ(S_OK, filter->CheckInputType(rgb));
    EXPECT_EQ(E_FAIL, filter->CheckInputType(other));
    EXPECT_EQ(E_FAIL, filter->CheckInputType(audio));
    EXPECT_EQ(E_INVALIDARG, filter->CheckInputType(noInfo));
    struct Case {
        Layout output;
        HRESULT result;
    };
    // An output may have wider rows or the opposite row order. Narrower rows, another number of
    // rows or another subtype are refused, since the filter neither shortens rows nor converts
    // formats.
    const Case outputs[] = {
        {{MEDIASUBTYPE_RGB32, 64, 48, 32}, S_OK},         {{MEDIASUBTYPE_RGB32, 80, -48, 32}, S_OK},
        {{MEDIASUBTYPE_RGB32, 32, 48, 32}, E_INVALIDARG}, {{MEDIASUBTYPE_RGB32, 64, 40, 32}, E_INVALIDARG},
        {{MEDIASUBTYPE_RGB24, 64, 48, 24}, E_INVALIDARG},
    };
    for (const Case& c : outputs) EXPECT_EQ(c.result, filter->CheckTransform(rgb, VideoType(c.output))) << c.output.width;
}

TEST(CropScaleFilterTest, ModuleRegistersTheFilter)
{
    testsupport::TempHome home;
    modules::Library module = modules::LoadOurLibrary(QStringLiteral("libTrimview.so"));
    ASSERT_TRUE(module) << module.error.toStdString();
    ASSERT_EQ(S_OK, module.function<HRESULT (*)()>("DllRegisterServer")());
    const std::optional<FilterClass> registered = FilterRegistry::instance().find(trimview::CLSID_CropScaleFilter);
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->name, QStringLiteral("Veltrane Video Crop"));
    EXPECT_EQ(registered->merit, 0x200000u);
    // Made through the registry by class id, whereas the tests above construct the filter
    // directly; this shows that the registered module can supply it with both of its interfaces.
    const ComPtr<IBaseFilter> filter = CreateInstance<IBaseFilter>(trimview::CLSID_CropScaleFilter);
    ASSERT_TRUE(filter);
    EXPECT_TRUE(QueryAs<ICropScale>(filter.get()));
    EXPECT_TRUE(QueryAs<ICropScaleDump>(filter.get()));
    EXPECT_EQ(PinName(PinOf(filter.get(), PINDIR_INPUT).get()), QStringLiteral("Input"));
    EXPECT_EQ(PinName(PinOf(filter.get(), PINDIR_OUTPUT).get()), QStringLiteral("Output"));
    EXPECT_EQ(S_OK, module.function<HRESULT (*)()>("DllUnregisterServer")());
}

}  // namespace
}  // namespace filtertest
