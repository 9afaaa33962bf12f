/*
 * Checks the shared DirectDraw object and the surface helpers built on it against a software
 * display library. The fixture starts the shared object before a test and then opens the same
 * library itself, so that a test can choose the display's pixel format and see how new surfaces
 * follow it. Pixels are checked by locking a surface and reading its memory. The last test runs
 * outside the fixture, on a lone copy of the Rastrum library, to see what happens when no display
 * library can be found.
 */
#include "pixelmap/rastrum.h"
#include "tests/pixelmap/test_maps.h"
#include "tests/support/library_copy.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace ddraw;

// The software display library that Rastrum loads, opened once more to set its display format.
class DirectDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DDrawInit(nullptr, 0), win::S_OK);
        display = modules::LoadByPath(testsupport::StagePath("lib/libddraw.so"));
        setFormat = display.function<DirectDrawSetDisplayFormatFn>("DirectDrawSetDisplayFormat");
        ASSERT_TRUE(setFormat);
    }
    void TearDown() override
    {
        // The format is reset first, through a function that lives in the library closed below, so
        // that one test's display format does not carry over into the next.
        setFormat(nullptr);
        DDrawEnd();
        display.close();
    }
    void setDisplay(DWORD bits, DWORD r, DWORD g, DWORD b)
    {
        DDPIXELFORMAT f;
        f.dwFlags = DDPF_RGB;
        f.dwRGBBitCount = bits;
        f.dwRBitMask = r, f.dwGBitMask = g, f.dwBBitMask = b;
        setFormat(&f);
    }
    // The first pixel of a surface as a 32-bit value (only its low bytes for smaller pixels).
    static std::uint32_t firstPixel(IDirectDrawSurface* surface)
    {
        DDSURFACEDESC desc;
        EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), win::S_OK);
        // Zeroed first because a 16-bit surface fills just two of the four bytes.
        std::uint32_t value = 0;
        std::memcpy(&value, desc.lpSurface, desc.ddpfPixelFormat.dwRGBBitCount / 8);
        surface->Unlock(nullptr);
        return value;
    }

    modules::Library display;
    DirectDrawSetDisplayFormatFn setFormat = nullptr;
};

}  // namespace

TEST_F(DirectDrawTest, SharedObjectLivesFromInitToEnd)
{
    IDirectDraw* first = nullptr;
    ASSERT_EQ(DDGetDDraw(&first), win::S_OK);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DDrawInit(nullptr, 1), win::S_OK);  // already there: unchanged
    IDirectDraw* second = nullptr;
    DDGetDDraw(&second);
    EXPECT_EQ(second, first);
    // A null out pointer is refused even while the object exists.
    EXPECT_EQ(DDGetDDraw(nullptr), win::E_FAIL);
    DWORD bits = 0;
    EXPECT_EQ(DDrawGetBitCount(first, &bits), win::S_OK);
    EXPECT_EQ(bits, 32u);
    EXPECT_EQ(DDrawGetBitCount(nullptr, &bits), win::E_INVALIDARG);
    IDirectDraw7* newer = GetGlobalDirectDrawPtr7();
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(GetGlobalDirectDrawPtr7(), newer);

    EXPECT_EQ(DDrawReInit(nullptr, 0), win::S_OK);
    // Only a non-null result is checked, since a new object may or may not land at the old
    // address.
    DDGetDDraw(&second);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(DDrawEnd(), win::S_OK);
    DDGetDDraw(&second);
    EXPECT_EQ(second, nullptr);
    IDirectDrawSurface* surface = nullptr;
    // Surfaces come from the shared object, so none can be made once it has ended.
    EXPECT_EQ(DDCreateSurface(8, 8, 24, 1, &surface), win::E_FAIL);
    EXPECT_EQ(DDrawInit(nullptr, 0), win::S_OK);  // loads the library again
}

TEST_F(DirectDrawTest, SurfacesByDepth)
{
    struct Case {
        int depth;
        DWORD bits, green;
    };
    // A 5-5-5 display: green is five bits, mask 0x3E0. Depths 15 and 16 both yield 16-bit surfaces
    // with this mask, while 24 and 32 keep 0xFF00 and 8 has no green mask at all.
    setDisplay(16, 0x7C00, 0x3E0, 0x1F);
    for (const Case& c : {Case{16, 16, 0x3E0}, Case{15, 16, 0x3E0}, Case{24, 24, 0xFF00}, Case{32, 32, 0xFF00},
                          Case{8, 8, 0}}) {
        IDirectDrawSurface* surface = nullptr;
        ASSERT_EQ(DDCreateSurface(20, 10, c.depth, 0, &surface), win::S_OK) << c.depth;
        DDSURFACEDESC desc;
        ASSERT_EQ(surface->GetSurfaceDesc(&desc), win::S_OK);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, c.bits) << c.depth;
        EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, c.green) << c.depth;
        surface->Release();
    }
    // The same depth of 15 now gives a six-bit green, 0x7E0, which shows that the layout comes
    // from the display and not from the number asked for.
    setDisplay(16, 0xF800, 0x7E0, 0x1F);
    IDirectDrawSurface* surface = nullptr;
    ASSERT_EQ(DDCreateSurface(20, 10, 15, 0, &surface), win::S_OK);
    DDSURFACEDESC desc;
    surface->GetSurfaceDesc(&desc);
    EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, 0x7E0u);
    surface->Release();
    for (int bad : {12, 0, 4}) {
        // A non-null start value proves that a failed call clears the caller's pointer.
        surface = reinterpret_cast<IDirectDrawSurface*>(1);
        EXPECT_EQ(DDCreateSurface(20, 10, bad, 0, &surface), win::E_FAIL) << bad;
        EXPECT_EQ(surface, nullptr);
    }
    EXPECT_EQ(DDCreateSurface(0, 10, 24, 0, &surface), win::E_FAIL);
}

TEST_F(DirectDrawTest, FillsPlaceEachChannelAtItsMask)
{
    IDirectDrawSurface* rgb565 = nullptr;
    IDirectDrawSurface* rgb32 = nullptr;
    ASSERT_EQ(DDCreateSurface(4, 4, 16, 0, &rgb565), win::S_OK);
    ASSERT_EQ(DDCreateSurface(4, 4, 32, 0, &rgb32), win::S_OK);
    const DWORD colour = 255 | 128 << 8 | 64 << 16;  // red 255, green 128, blue 64
    EXPECT_EQ(DDFillSurfaceByColor(rgb565, colour, nullptr), win::S_OK);
    EXPECT_EQ(DDFillSurfaceByColor(rgb32, colour, nullptr), win::S_OK);
    // Each channel is cut to the width of its mask: 255 >> 3 = 31, 128 >> 2 = 32 and 64 >> 3 = 8.
    // In the 32-bit surface red moves from the lowest byte of the colour to the third, giving
    // 0xFF8040.
    EXPECT_EQ(firstPixel(rgb565), (31u << 11) | (32u << 5) | 8u);
    EXPECT_EQ(firstPixel(rgb32), 0xFF8040u);
    EXPECT_EQ(DDFillSurfaceByColor(nullptr, colour, nullptr), win::E_INVALIDARG);

    DWORD height = 0;
    DWORD width = 77, bits = 77;
    // Outputs that are not wanted may be null. The 77s below are start values that a call must
    // overwrite.
    EXPECT_EQ(DDGetSurfaceDimension(rgb565, nullptr, &height, nullptr), win::S_OK);
    EXPECT_EQ(height, 4u);
    EXPECT_EQ(DDGetSurfaceDimension(rgb565, &width, nullptr, &bits), win::S_OK);
    EXPECT_EQ(width, 4u);
    EXPECT_EQ(bits, 16u);
    rgb565->Release();
    rgb32->Release();

    IDirectDrawSurface7* newer = nullptr;
    DDSURFACEDESC2 desc;
    // No pixel format is given, so the surface takes the display's, which is read as 32-bit pixels
    // below.
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 2;
    ASSERT_EQ(GetGlobalDirectDrawPtr7()->CreateSurface(&desc, &newer, nullptr), win::S_OK);
    // Right and bottom are exclusive, so this covers the single pixel at column 1, row 1.
    RECT one{1, 1, 2, 2};
    EXPECT_EQ(DDFillSurface7ByColor(newer, 0x0000FF, &one), win::S_OK);
    DDSURFACEDESC2 locked;
    ASSERT_EQ(newer->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), win::S_OK);
    const auto* p = static_cast<const std::uint32_t*>(locked.lpSurface);
    EXPECT_EQ(p[0], 0u);
    // The pitch is in bytes; divided by 4 it steps one row of 32-bit pixels, and 1 more reaches
    // the filled pixel.
    EXPECT_EQ(p[locked.lPitch / 4 + 1], 0xFF0000u);
    newer->Unlock(nullptr);
    newer->Release();
}

TEST_F(DirectDrawTest, Yv12SurfaceHoldsTheWholePicture)
{
    ddraw::IDirectDrawSurface* surface = DDCreateYv12Surface(320, 241, 0);
    ASSERT_NE(surface, nullptr);
    DDSURFACEDESC desc;
    surface->GetSurfaceDesc(&desc);
    EXPECT_EQ(desc.dwWidth, 320u);
    // YV12 needs 1.5 bytes per pixel and a 24-bit surface holds 3, so one surface row carries two
    // picture rows: 241 rounds up to 242, and half of that is 121. 320 * 3 * 121 and 320 * 242 * 3
    // / 2 are both 116,160 bytes.
    EXPECT_EQ(desc.dwHeight, 121u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 24u);
    surface->Release();
    EXPECT_EQ(DDCreateYv12Surface(320, 0, 0), nullptr);
}

// An odd-height frame fills its own YV12 surface, whose rows are rounded up to a whole pair: the
// last picture row is converted, and the padding row and the last chroma row come from it.
TEST_F(DirectDrawTest, OddHeightFramesConvertIntoTheirOwnYv12Surface)
{
    constexpr int kWidth = 6, kHeight = 5;
    testmaps::Dib frame(kWidth, kHeight, 24);
    for (int r = 0; r < kHeight; ++r) std::memset(frame.pictureRow(r), 40 * r + 20, kWidth * 3);  // grey rows
    ddraw::IDirectDrawSurface* surface = DDCreateYv12Surface(kWidth, kHeight, 1);
    ASSERT_NE(surface, nullptr);
    DDSURFACEDESC desc;
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), win::S_OK);
    auto* planes = static_cast<std::uint8_t*>(desc.lpSurface);
    // Every expected luma is 33 or more and chroma is 128, so a byte left at 7 cannot pass, even
    // with the tolerance of 1.
    std::memset(planes, 7, std::size_t(desc.lPitch) * desc.dwHeight);
    surface->Unlock(nullptr);

    ASSERT_EQ(NotYV12toYV12Map(surface, MapKindDDSurface, 0, nullptr, frame.block, MapKindHDib, 0, nullptr,
                               MapLayoutRgb24), 1);
    // Equal red, green and blue let the three luma weights be summed: grey 20 gives 220 * 20 / 256
    // + 16 = 33, and grey 180 gives 170.
    const auto greyLuma = [](int g) { return std::uint8_t((66 + 129 + 25) * g / 256 + 16); };
    // The loop runs one row past the picture: row 5 is the padding row and is compared with row 4,
    // the last real one.
    for (int r = 0; r <= kHeight; ++r) {
        const int source = std::min(r, kHeight - 1);
        for (int c = 0; c < kWidth; ++c)
            EXPECT_NEAR(planes[r * kWidth + c], greyLuma(40 * source + 20), 1) << "row " << r << " column " << c;
    }
    // Luma takes 6 rows of 6 bytes, packed by width and not by surface pitch, so chroma starts at
    // byte 36. Two planes of 3 x 3 follow, 18 bytes in all, and grey has no colour, hence 128.
    const std::uint8_t* chroma = planes + kWidth * (kHeight + 1);
    for (int i = 0; i < 2 * (kWidth / 2) * ((kHeight + 1) / 2); ++i) EXPECT_EQ(chroma[i], 128) << "chroma " << i;
    surface->Release();
}

// A plain TEST under its own suite name, because the fixture's SetUp needs the display library and
// gtest does not allow TEST and TEST_F to share a suite.
TEST(DirectDrawMissing, StartFailsCleanlyWithoutTheLibrary)
{
    testsupport::LibraryCopy lone("libRastrum.so");
    ASSERT_TRUE(lone.loaded());
    // The functions are looked up in the copy, so the calls reach its own state and not that of
    // the library the other tests use.
    const auto init = lone.function<win::HRESULT (*)(HWND, int)>("DDrawInit");
    const auto get = lone.function<win::HRESULT (*)(IDirectDraw**)>("DDGetDDraw");
    const auto newer = lone.function<IDirectDraw7* (*)()>("GetGlobalDirectDrawPtr7");
    const auto fill = lone.function<int (*)(MapDib*, MapKind, int, int, int, int, int)>("FillMapDibWithNewMap");
    EXPECT_EQ(init(nullptr, 0), win::E_FAIL);
    IDirectDraw* object = reinterpret_cast<IDirectDraw*>(1);
    // Asking for the object still succeeds when there is none; callers have to check the pointer,
    // which is set to null.
    EXPECT_EQ(get(&object), win::S_OK);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(newer(), nullptr);
    MapDib record;
    EXPECT_EQ(fill(&record, MapKindOmbr, 8, 8, 24, 0, 0), 0);  // no video DIB library beside it
    EXPECT_EQ(record.object, nullptr);
}
