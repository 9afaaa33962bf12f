// The plug-in's services around a player: a snapshot saved to a picture file is the frame being
// played, the decoder's switches reach its interfaces by operation number, and a window is painted
// through a BeginRepaint / EndRepaint pair.
#include "tests/engine/players/player_fixtures.h"
#include "tests/videoplugin/plugin_test_support.h"
#include "videoplugin/player_services.h"
#include "videoplugin/repaint.h"
#include "videoplugin/system_queries.h"

#include "platform/win/dib_image.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace testsupport;
using dshowtest::WaitFor;
using win::HRESULT;

std::u16string U16(const QString& text) { return win::ToU16String(text); }

// The mean difference of two pictures of one size, over every channel of every pixel.
double MeanDifference(const QImage& a, const QImage& b)
{
    // One pixel format for both, so that only colour is compared. The second picture is read at
    // the first one's coordinates.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    // Three channels per pixel: a single pixel that is off by 3, 6 and 9 gives 18 / 3 = 6, on a
    // scale of 0 to 255.
    return sum / (3.0 * x.width() * x.height());
}

// Allows grey levels up to 30, so a black frame need not be exactly zero. A null image has no
// pixels and counts as dark, so callers must rule that out first.
bool Dark(const QImage& image)
{
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            if (qGray(image.pixel(column, row)) > 30) return false;
        }
    }
    return true;
}

// A fixture played by the engine's playback exports into a window of the test's own, paused.
class PlayerCapture : public PluginTest {
protected:
    void SetUp() override
    {
        // The base fixture starts the plug-in, which has to be up before a player is made;
        // TearDown undoes the two in reverse.
        PluginTest::SetUp();
        window.resize(160, 120);
        window.show();
        int instance = 0;
        HRESULT hr = win::E_FAIL;
        player = MPPlayFile(U16(FixturePath(QStringLiteral("vt_black_lead_in.mp4"))).c_str(), &window, &instance,
                            nullptr, 0, &hr, 0);
        ASSERT_NE(player, nullptr) << std::hex << hr;
    }
    void TearDown() override
    {
        // The player goes while the plug-in is still initialised and the window it plays into
        // still exists.
        MPPlayRelease(player);
        PluginTest::TearDown();
    }

    // Pauses at `ms` and captures into `name` until the saved picture passes `shows`.
    template <typename Shows>
    QImage CaptureAt(win::DWORD ms, const QString& name, Shows shows)
    {
        EXPECT_EQ(MPPlaySetPosition(player, ms), win::S_OK);
        EXPECT_EQ(MPPlayPause(player), win::S_OK);
        const QString path = home.path() + QLatin1Char('/') + name;
        QImage saved;
        WaitFor(
            [&] {
                // A failed capture becomes a null image, so polling goes on. Each try writes the
                // same file again.
                saved = MPPlayCapture(player, U16(path).c_str(), ms) == win::S_OK ? QImage(path) : QImage();
                return !saved.isNull() && shows(saved);
            },
            5000);
        // This is the last try's picture even if the wait ran out, so tests must check the result
        // again themselves.
        return saved;
    }

    TempHome home;
    QWidget window;
    MPPlayer player = nullptr;
};

TEST_F(PlayerCapture, SavedPictureIsTheFrameBeingPlayed)
{
    const QImage lead = CaptureAt(1000, QStringLiteral("lead-in.png"), Dark);
    ASSERT_FALSE(lead.isNull());
    EXPECT_EQ(lead.size(), QSize(160, 120));
    EXPECT_TRUE(Dark(lead));

    // The frame at 3 s as the media object road decodes it, against the capture at 3 s.
    win::HRESULT hr = win::E_FAIL;
    // Asked for at the window's 160 x 120, so that it can be compared with the capture pixel by
    // pixel.
    win::HGLOBAL expected =
        MIGetMediaObjectBasicInfo2(U16(FixturePath(QStringLiteral("vt_black_lead_in.mp4"))).c_str(), nullptr, 160, 120,
                                   &hr, 3000);
    ASSERT_NE(expected, nullptr);
    const QImage reference = win::DibToImage(win::GlobalLock(expected), win::GlobalSize(expected));
    win::GlobalUnlock(expected);
    MIFreeRawImage(expected);
    // The two pictures come by different roads, so a mean difference below 8 of 255 counts as the
    // same frame.
    const auto matches = [&](const QImage& shot) { return MeanDifference(shot, reference) < 8; };
    const QImage picture = CaptureAt(3000, QStringLiteral("picture.png"), matches);
    // Sizes are settled before the means are compared, since the comparison walks both pictures
    // with one set of coordinates.
    ASSERT_EQ(picture.size(), reference.size());
    EXPECT_LT(MeanDifference(picture, reference), 8);
    // QImage::save does not create directories. The picture is kept for viewing and its saving is
    // not checked.
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    picture.save(QStringLiteral(QZ_SCREENSHOT_DIR "/capture.png"));
}

TEST_F(PlayerCapture, FileFormatFollowsTheExtensionAndFailuresAreReported)
{
    // Waits until a capture at 3000 works at all, whatever it shows, because the cases below get
    // one try each.
    ASSERT_FALSE(CaptureAt(3000, QStringLiteral("first.png"), [](const QImage&) { return true; }).isNull());
    struct Case {
        const char* name;
        QByteArray format;
    };
    // An extension that names no known format falls back to JPEG.
    const Case cases[] = {{"shot.jpg", "jpeg"}, {"shot.bmp", "bmp"}, {"shot.png", "png"}, {"shot.unknown", "jpeg"}};
    for (const Case& c : cases) {
        const QString path = home.path() + QLatin1Char('/') + QLatin1String(c.name);
        EXPECT_EQ(MPPlayCapture(player, U16(path).c_str(), 3000), win::S_OK) << c.name;
        EXPECT_EQ(QImageReader(path).format(), c.format) << c.name;
    }
    // The directory "missing" is never created, so the file cannot be opened for writing.
    const QString unwritable = home.path() + QStringLiteral("/missing/shot.png");
    EXPECT_EQ(MPPlayCapture(player, U16(unwritable).c_str(), 0), win::E_FAIL);
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_EQ(MPPlayCapture(nullptr, U16(unwritable).c_str(), 0), win::E_FAIL);
}

}  // namespace

namespace playertest {
namespace {

using player::iid::DecoderSettings;
// The interface whose operation 3 takes the upscaling record in the recording filter below.
const GUID kUpscaling = Guid("93F6788F-35DA-434F-8EB5-FE526D8EF8BE");

// The player's video decoder: a filter with a video output whose settings interfaces are answered
// by a recording filter.
class VideoDecoder final : public BaseFilter {
public:
    explicit VideoDecoder(RecordingFilter* settings)
        : BaseFilter(player::clsid::VideoDecoder), m_settings(settings),
          m_output(this, QStringLiteral("Out"), dshowtest::FakeType(MEDIATYPE_Video, "RGB4"))
    {
    }
    int GetPinCount() override { return 1; }
    // Any index but 0 gives null, in step with the pin count of 1.
    BasePin* GetPin(int index) override { return index == 0 ? &m_output : nullptr; }
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        // The caller gets the settings filter's interface, not this object's, so calls made on it
        // are recorded there. Whether it answers depends on the list the settings filter was made
        // with.
        if (iid == kUpscaling || iid == DecoderSettings) return m_settings->QueryInterface(iid, out);
        return BaseFilter::QueryInterface(iid, out);
    }

private:
    // Private, so the decoder can't live on the stack or be deleted directly; it is made with new
    // and its life ends through its reference count.
    ~VideoDecoder() override = default;
    ComPtr<RecordingFilter> m_settings;
    dshowtest::FakeOutputPin m_output;
};

// What the decoder's settings hold: the last upscaling record (by value) and the flags.
struct DecoderState {
    std::vector<std::uint32_t> upscaling;
    // Starts with the low four bits clear, so that setting them shows: 0x30 becomes 0x3F.
    int flags = 0x30;
};

// The handler keeps a reference to `state`, which must outlive the filter; the tests declare the
// state first for that reason.
RecordingFilter* DecoderSettingsFor(DecoderState& state, std::vector<GUID> interfaces)
{
    return new RecordingFilter(player::clsid::VideoDecoder, std::move(interfaces),
                               [&state](const GUID& iid, unsigned operation, const std::intptr_t* args) -> HRESULT {
                                   if (iid == kUpscaling && operation == 3) {
                                       // The first argument carries the record's address. Its 69
                                       // words are copied during the call, so the test does not
                                       // depend on the caller's memory afterwards.
                                       const auto* words = reinterpret_cast<const std::uint32_t*>(args[0]);
                                       state.upscaling.assign(words, words + 69);
                                       // A value no other path here returns, which lets a test see
                                       // that the decoder's own answer is passed on.
                                       return 0x1234;
                                   }
                                   // Operation 11 hands the flags back as the call's result;
                                   // operation 12 stores its first argument as the new flags.
                                   if (operation == 11) return state.flags;
                                   if (operation == 12) state.flags = int(args[0]);
                                   return S_OK;
                               });
}

class DecoderSwitches : public ::testing::Test {
protected:
    // A player whose graph holds `decoder` (none when null).
    std::unique_ptr<TestGraphPlayer> PlayerWith(IBaseFilter* decoder)
    {
        auto made = MakePlayer(request);
        ComPtr<IGraphBuilder> graph = dshowtest::NewGraph();
        // The decoder is in the graph before the player is given that graph.
        if (decoder) graph->AddFilter(decoder, u"Veltrane Video Decoder");
        made->UseGraph(graph);
        return made;
    }

    QWidget parent;
    Request request{testsupport::FixturePath(QStringLiteral("vt_upscale.mpg")), StreamInfo(257, 101, 176, 144, 200),
                    &parent};
};

TEST_F(DecoderSwitches, UpscalingAsksForTwiceTheAcceptedSize)
{
    DecoderState state;
    ComPtr<RecordingFilter> settings(DecoderSettingsFor(state, {kUpscaling, DecoderSettings}));
    ComPtr<IBaseFilter> decoder(new VideoDecoder(settings.get()));
    auto made = PlayerWith(decoder.get());
    ASSERT_EQ(SupportLoftview(win::ToU16String(testsupport::FixturePath(QStringLiteral("vt_upscale.mpg"))).c_str()), 1);
    EXPECT_EQ(SetUpScaling(made.get()), 0x1234);  // the decoder's answer
    // All 69 words are compared, so those not set below must arrive as zero. Words 3 and 4 are
    // twice the 176 x 144 stream: 352 and 288.
    std::vector<std::uint32_t> expected(69, 0);
    expected[1] = 1;
    expected[3] = 352;
    expected[4] = 288;
    expected[5] = 2;
    expected[6] = 1;
    EXPECT_EQ(state.upscaling, expected);
    ASSERT_EQ(settings->calls.size(), 1u);
    EXPECT_EQ(settings->calls[0].iid, kUpscaling);
}

TEST_F(DecoderSwitches, HardwareAccelerationSetsOrClearsTheLowFlags)
{
    DecoderState state;
    ComPtr<RecordingFilter> settings(DecoderSettingsFor(state, {DecoderSettings}));
    ComPtr<IBaseFilter> decoder(new VideoDecoder(settings.get()));
    auto made = PlayerWith(decoder.get());
    struct Case {
        int enable;
        int flags;
    };
    // Only the low byte of the switch counts.
    for (const Case c : {Case{1, 0x3F}, Case{0, 0x30}, Case{0x101, 0x3F}, Case{0x100, 0x30}}) {
        EXPECT_EQ(SetHardwareAccelecater(made.get(), c.enable), S_OK);
        EXPECT_EQ(state.flags, c.flags) << c.enable;
    }
    // Four cases of two calls each: the flags are read with operation 11 and written back with 12,
    // which keeps the 0x30 bits.
    ASSERT_EQ(settings->calls.size(), 8u);
    EXPECT_EQ(settings->calls[0].operation, 11u);
    EXPECT_EQ(settings->calls[1].operation, 12u);
    EXPECT_EQ(settings->calls[1].iid, DecoderSettings);
}

TEST_F(DecoderSwitches, MissingDecoderOrInterfaceIsReported)
{
    DecoderState state;
    // With an empty interface list the decoder is found but refuses both settings interfaces, a
    // different error from having no decoder at all.
    ComPtr<RecordingFilter> settings(DecoderSettingsFor(state, {}));
    ComPtr<IBaseFilter> decoder(new VideoDecoder(settings.get()));
    auto withoutInterfaces = PlayerWith(decoder.get());
    EXPECT_EQ(SetUpScaling(withoutInterfaces.get()), E_NOINTERFACE);
    EXPECT_EQ(SetHardwareAccelecater(withoutInterfaces.get(), 1), E_NOINTERFACE);
    // The refusal comes before any operation is called.
    EXPECT_TRUE(settings->calls.empty());
    auto withoutDecoder = PlayerWith(nullptr);
    EXPECT_EQ(SetUpScaling(withoutDecoder.get()), E_FAIL);
    EXPECT_EQ(SetHardwareAccelecater(withoutDecoder.get(), 1), E_FAIL);
    EXPECT_EQ(SetUpScaling(nullptr), win::E_HANDLE);
}

// A window that paints itself through the plug-in and notes what the calls answered.
class RepaintedWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        // Qt allows painting on a widget only during its paint event, so the pair is called from
        // here.
        QPainter* painter = BeginRepaint(this);
        began = painter != nullptr;
        if (painter) painter->fillRect(rect(), Qt::red);
        ended = EndRepaint(this);
        // The first call has already ended the painting, so this one finds nothing open and must
        // answer 0.
        endedTwice = EndRepaint(this);
    }

public:
    bool began = false;
    // -1 is neither of the expected answers, so a paint event that never ran would fail the
    // checks.
    int ended = -1;
    int endedTwice = -1;
};

TEST(Repaint, PairPaintsTheWindowFromItsPaintEvent)
{
    RepaintedWindow window;
    window.resize(40, 30);
    // grab() renders the widget at once, running paintEvent without the window being shown.
    const QImage shot = window.grab().toImage();
    EXPECT_TRUE(window.began);
    EXPECT_EQ(window.ended, 1);
    EXPECT_EQ(window.endedTwice, 0);
    EXPECT_EQ(shot.pixel(20, 15), QColor(Qt::red).rgb());
    EXPECT_EQ(BeginRepaint(nullptr), nullptr);
    // Outside a paint event nothing has been begun for the window, so there is nothing to end.
    EXPECT_EQ(EndRepaint(&window), 0);
}

}  // namespace
}  // namespace playertest
