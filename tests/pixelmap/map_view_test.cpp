/*
 * Checks how LockMapView turns DIBs, images, pixel maps and memory buffers into a MapView and when
 * it refuses, then the row order FlipForPair picks and the rectangles FitAspectRect works out. The
 * locking tests build a map, lock a view on it, read the view's fields and unlock it, and they
 * read a refusal from IsMapViewLocked. Lock counts belong to the blocks and pixel maps, not to the
 * view, so the tests also check that these return to zero, after a refusal too.
 */
#include "pixelmap/fit_aspect.h"
#include "pixelmap/map_view.h"
#include "pixelmap/rastrum.h"
#include "platform/framevat/framevat.h"
#include "platform/quicktime/quicktime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace pixelmap;
using win::RECT;

// A packed DIB with its header, `extra` bytes after it (masks or colours) and its rows.
win::HGLOBAL makeDib(int width, int height, int bits, win::DWORD compression = win::BI_RGB,
                     std::vector<std::uint32_t> masks = {}, std::size_t cutBytes = 0)
{
    // Rows are padded to 4 bytes: 5 pixels of 16 bits are 80 bits, (80 + 31) / 32 is 3, and 3 x 4
    // gives a pitch of 12.
    const std::size_t pitch = (std::size_t(width) * bits + 31) / 32 * 4;
    const std::size_t rows = std::size_t(height < 0 ? -height : height);
    // cutBytes shortens the block without changing what the header promises.
    const std::size_t bytes = 40 + masks.size() * 4 + pitch * rows - cutBytes;
    win::HGLOBAL block = win::GlobalAlloc(win::GMEM_ZEROINIT, bytes);
    auto* header = static_cast<win::BITMAPINFOHEADER*>(win::GlobalLock(block));
    header->biSize = 40;
    header->biPlanes = 1;
    header->biWidth = width;
    header->biHeight = height;
    header->biBitCount = win::WORD(bits);
    header->biCompression = compression;
    if (!masks.empty()) std::memcpy(reinterpret_cast<std::uint8_t*>(header) + 40, masks.data(), masks.size() * 4);
    win::GlobalUnlock(block);
    return block;
}

struct Dib {
    explicit Dib(win::HGLOBAL block) : block(block) {}
    ~Dib() { win::GlobalFree(block); }
    std::uint8_t* bytes() { return static_cast<std::uint8_t*>(win::GlobalLock(block)); }
    win::HGLOBAL block;
};

}  // namespace

TEST(MapView, DibFormatsAndPixelStart)
{
    Dib rgb555(makeDib(5, 3, 16));
    Dib rgb565(makeDib(5, 3, 16, win::BI_BITFIELDS, {0xF800, 0x7E0, 0x1F}));
    // Four bits for each colour is neither 5-5-5 nor 5-6-5, so the view is refused.
    Dib badMasks(makeDib(5, 3, 16, win::BI_BITFIELDS, {0xF00, 0xF0, 0xF}));
    Dib yv12(CreateDIB(6, 4, 12));
    MapView view;
    LockMapView(view, rgb555.block, MapKindHDib, 0, nullptr, false);
    ASSERT_TRUE(IsMapViewLocked(view));
    EXPECT_EQ(view.format, PixelFormatRgb555);
    UnlockMapView(view);

    LockMapView(view, rgb565.block, MapKindHDib, 0, nullptr, false);
    ASSERT_TRUE(IsMapViewLocked(view));
    EXPECT_EQ(view.format, PixelFormatRgb565);
    EXPECT_EQ(view.data, rgb565.bytes() + 52);  // right after the three masks
    UnlockMapView(view);
    // Releases the lock that bytes() took above, or the count below would not come down to zero.
    win::GlobalUnlock(rgb565.block);

    LockMapView(view, badMasks.block, MapKindHDib, 0, nullptr, false);
    EXPECT_FALSE(IsMapViewLocked(view));

    LockMapView(view, yv12.block, MapKindHDib, 0, nullptr, false);
    ASSERT_TRUE(IsMapViewLocked(view));
    EXPECT_EQ(view.format, PixelFormatPlane8);
    EXPECT_EQ(view.pitch, 12u);  // (6 x 12 + 31) / 32 x 4
    UnlockMapView(view);
    // Every lock was released: the blocks can be locked and unlocked once more to zero.
    for (auto* dib : {&rgb555, &rgb565, &badMasks, &yv12}) {
        win::GlobalLock(dib->block);
        // GlobalUnlock returns false when the count reaches zero; a lock left behind would make it
        // return true.
        EXPECT_FALSE(win::GlobalUnlock(dib->block));
    }
}

TEST(MapView, RectanglesAndRefusedAreas)
{
    Dib dib(makeDib(10, 8, 8));
    std::uint8_t* pixels = dib.bytes() + 40;
    win::GlobalUnlock(dib.block);
    MapView view;
    const RECT inner{2, 3, 7, 5};
    LockMapView(view, dib.block, MapKindHDib, 7, &inner, false);
    ASSERT_TRUE(IsMapViewLocked(view));
    // Row 3 at 12 bytes a row plus 2 pixels of 1 byte is 38 bytes in. Rows count from the start of
    // storage, and with biClrUsed at zero no palette is skipped.
    EXPECT_EQ(view.data, pixels + 3 * 12 + 2);
    EXPECT_EQ(view.width, 5u);
    EXPECT_EQ(view.height, 2u);
    EXPECT_EQ(view.param, 7);
    UnlockMapView(view);

    // In order: no width, one column too wide, a negative left edge, one row too many, and right
    // before left.
    const RECT refused[] = {{2, 3, 2, 5}, {0, 0, 11, 8}, {-1, 0, 5, 5}, {0, 0, 10, 9}, {5, 0, 4, 2}};
    for (const RECT& r : refused) {
        LockMapView(view, dib.block, MapKindHDib, 0, &r, false);
        EXPECT_FALSE(IsMapViewLocked(view)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    // A top-down DIB has no area of its own.
    Dib topDown(makeDib(4, -4, 24));
    LockMapView(view, topDown.block, MapKindHDib, 0, nullptr, false);
    EXPECT_FALSE(IsMapViewLocked(view));
    // Headers that promise more than the block holds are refused.
    Dib truncated(makeDib(4, 4, 24, win::BI_RGB, {}, 1));
    // The header promises 40 + 4 x 12 = 88 bytes and the block was asked for with 87.
    LockMapView(view, truncated.block, MapKindHDib, 0, nullptr, false);
    EXPECT_FALSE(IsMapViewLocked(view));
    Dib hugePalette(makeDib(4, 4, 8));
    // At 4 bytes a colour this is 2 to the power of 32 bytes, which a 32-bit product would wrap to
    // 0 and so miss.
    static_cast<win::BITMAPINFOHEADER*>(win::GlobalLock(hugePalette.block))->biClrUsed = 0x40000000;
    win::GlobalUnlock(hugePalette.block);
    LockMapView(view, hugePalette.block, MapKindHDib, 0, nullptr, false);
    EXPECT_FALSE(IsMapViewLocked(view));
    // Unknown kinds hold nothing and have no information.
    LockMapView(view, dib.block, 0x1234, 3, nullptr, false);
    EXPECT_FALSE(IsMapViewLocked(view));
    EXPECT_EQ(view.kind, 0x1234u);
    int w = -1, h = -1, p = -1, f = -1;
    EXPECT_FALSE(GetMapInfo(dib.block, 0x1234, w, h, p, f));
    // Information can still be had for a DIB whose view is refused; the negative height comes back
    // with its sign.
    EXPECT_TRUE(GetMapInfo(topDown.block, MapKindHDib, w, h, p, f));
    EXPECT_EQ(h, -4);
}

TEST(MapView, OtherKinds)
{
    std::vector<std::uint8_t> pixels(64 * 20);
    OmbrImage image;
    image.format = 2;
    image.width = 16;
    image.height = 10;
    image.pitch = 64;
    image.pixels = pixels.data();
    MapView view;
    LockMapView(view, &image, MapKindOmbr, 0, nullptr, false);
    ASSERT_TRUE(IsMapViewLocked(view));
    EXPECT_EQ(view.format, PixelFormatRgb565);
    UnlockMapView(view);
    image.sampleBits = 16;
    LockMapView(view, &image, MapKindOmbr, 0, nullptr, false);
    EXPECT_FALSE(IsMapViewLocked(view));

    qt::PixMap map;
    map.baseAddr = pixels.data();
    map.rowBytes = std::int16_t(0x8000 | 64);  // flag bits above the pitch
    map.bounds = {2, 1, 12, 9};               // top, left, bottom, right
    map.pixelSize = 32;
    qt::PixMap* mapPointer = &map;
    const auto handle = &mapPointer;
    // The pixel map is locked beforehand and LockMapView takes that lock over: UnlockMapView, or a
    // refusal, releases it.
    qt::LockPixels(handle);
    LockMapView(view, handle, MapKindQTPixMap, 0, nullptr, false);
    ASSERT_TRUE(IsMapViewLocked(view));
    EXPECT_EQ(view.pitch, 64u);
    // With no rectangle the view covers the bounds, their top and left counted from baseAddr: 2
    // rows of 64 bytes and 1 pixel of 4 bytes.
    EXPECT_EQ(view.data, pixels.data() + 2 * 64 + 4);
    EXPECT_EQ(view.width, 8u);
    UnlockMapView(view);
    EXPECT_EQ(map.pixelLocks, 0);
    // A pixel map is unlocked even when its area is refused.
    qt::LockPixels(handle);
    const RECT outside{0, 0, 4, 4};
    LockMapView(view, handle, MapKindQTPixMap, 0, &outside, false);
    EXPECT_FALSE(IsMapViewLocked(view));
    EXPECT_EQ(map.pixelLocks, 0);
    // Inside the bounds but with its edges swapped: no area at all, never a huge unsigned width.
    for (const RECT inverted : {RECT{8, 3, 2, 6}, RECT{2, 9, 6, 4}, RECT{9, 12, 1, 2}}) {
        qt::LockPixels(handle);
        LockMapView(view, handle, MapKindQTPixMap, 0, &inverted, false);
        // The three rectangles swap left and right, then top and bottom, then both.
        EXPECT_FALSE(IsMapViewLocked(view)) << inverted.left << "," << inverted.top;
        EXPECT_EQ(map.pixelLocks, 0);
    }

    MapBufferInfo* info = MakeBufferInfo(pixels.data(), 16, 20, 64, PixelFormatRgb32, 0);
    LockMapView(view, info, MapKindMemory, 0, nullptr, false);
    EXPECT_EQ(ViewLockedKind(view), MapBufferInfoTag);
    UnlockMapView(view);
    delete info;
}

TEST(MapView, FlipForPairLinesUpBottomUpDibs)
{
    MapView dib, surface;
    dib.lockedKind = MapKindHDib;
    dib.data = reinterpret_cast<std::uint8_t*>(0x1000);
    dib.pitch = 16;
    dib.height = 4;
    surface.lockedKind = MapKindDDSurface;
    FlipForPair(dib, &dib);
    EXPECT_EQ(dib.rowStep, 16);
    // Against a surface the DIB is walked upwards from its last stored row, 3 x 16 = 48 bytes in;
    // two DIBs keep the storage order.
    FlipForPair(dib, &surface);
    EXPECT_EQ(dib.rowStep, -16);
    EXPECT_EQ(dib.firstRow, dib.data + 48);
    FlipForPair(dib, nullptr);
    EXPECT_EQ(dib.rowStep, -16);
}

TEST(FitAspect, LetterboxesAndPillarboxes)
{
    struct Case {
        RECT dst, src;
        long long sx, sy, dx, dy;
        bool keep;
        RECT fitted;
        bool adjusted;
    };
    // The first case fits 16:9 into 640 x 480 shown at 4:3: the height becomes 480 x (4/3) /
    // (16/9) = 360, with bars of 60 above and below. The third keeps the shape of 100 x 200, so
    // the width is 480 x 100 / 200 = 240, starting at 200. In the fifth the source's 16:0 is
    // dropped and its size of 720 x 576, or 5:4, counts instead: 480 x 5 / 4 = 600 wide.
    const Case cases[] = {
        {{0, 0, 640, 480}, {0, 0, 720, 576}, 16, 9, 4, 3, false, {0, 60, 640, 420}, true},
        {{0, 0, 640, 480}, {0, 0, 720, 576}, 4, 3, 4, 3, false, {0, 0, 640, 480}, false},
        {{0, 0, 640, 480}, {0, 0, 100, 200}, 0, 0, 0, 0, true, {200, 0, 440, 480}, true},
        {{0, 0, 640, 480}, {0, 0, 100, 200}, 0, 0, 0, 0, false, {0, 0, 640, 480}, false},
        // An aspect with a zero term counts as none (no division by zero): the destination's alone.
        {{0, 0, 640, 480}, {0, 0, 720, 576}, 16, 0, 4, 3, false, {20, 0, 620, 480}, true},
        {{0, 0, 640, 480}, {0, 0, 0, 0}, 0, 0, 4, 3, false, {0, 0, 640, 480}, false},
    };
    for (const Case& c : cases) {
        RECT dst = c.dst, src = c.src;
        // Both pointers start non-null so that a null result shows it was written; dstLock becomes
        // &dst only when the rectangle was changed.
        RECT* dstLock = &src;
        RECT* srcLock = &src;
        FitAspectRect(c.keep, &dst, &src, dstLock, srcLock, c.sx, c.sy, c.dx, c.dy);
        EXPECT_EQ(dst, c.fitted) << dst.left << "," << dst.top << "," << dst.right << "," << dst.bottom;
        EXPECT_EQ(dstLock, c.adjusted ? &dst : nullptr);
        EXPECT_EQ(srcLock, nullptr);
    }
}
