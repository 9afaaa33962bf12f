/*
 * Checks the map calls that scale, rotate and rework fields by comparing their output with a
 * result reached another way: a direct ScaleImage or ChangeTwoBuffer call with offsets worked out
 * by hand, the source rows themselves, or row numbers listed in the test. A call returns 1 when it
 * is done and 0 when it refuses its input. Row order is the recurring concern: a DIB stores its
 * bottom picture row first, while a Memory buffer starts with the top row. The helpers therefore
 * fill and read DIBs through pictureRow or storedRow according to which order a check is about.
 * Tests build their own maps and share no state.
 */
#include "pixelmap/rastrum.h"
#include "scaler/scaler.h"
#include "tests/pixelmap/test_maps.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <vector>

using testmaps::Dib;
using testmaps::FillRandom;
using testmaps::Memory;
using testmaps::Record;

namespace {

constexpr double kRadiansPerDegree = 3.1415926535898 / 180;  // the toolkit's value of a degree

// Compares just the given number of bytes, so a caller can pass the pixel bytes of a row and leave
// its padding out of the check.
bool rowsEqual(const std::uint8_t* a, const std::uint8_t* b, std::size_t bytes)
{
    return std::memcmp(a, b, bytes) == 0;
}

void fillPicture(Dib& dib, unsigned seed)
{
    // Pitch times height takes in the row padding as well, so padding holds random bytes and has
    // to be kept out of row comparisons.
    FillRandom(dib.pixels(), dib.pitch * dib.height, seed);
}

// Each picture row of a 24-bit DIB filled with its own index.
void numberRows(Dib& dib)
{
    // Going through pictureRow puts 0 in the top row of the picture, which is the last row in
    // storage.
    for (int r = 0; r < dib.height; ++r) std::memset(dib.pictureRow(r), r, std::size_t(dib.width) * 3);
}

std::vector<int> pictureRowValues(Dib& dib)
{
    std::vector<int> values;
    // One byte stands for the row, because numberRows gives the pixels of a row a single value and
    // the field calls move whole rows.
    for (int r = 0; r < dib.height; ++r) values.push_back(dib.pictureRow(r)[0]);
    return values;
}

}  // namespace

TEST(ResizeMap, SameSizeCopiesInStorageOrderOrTopRowFirst)
{
    // Five 24-bit pixels take 15 bytes and the pitch rounds up to 16, so this size leaves one
    // padding byte in a row.
    Dib src(5, 3, 24);
    fillPicture(src, 1);
    Dib copy(5, 3, 24);
    ASSERT_EQ(ResizeMap(copy.block, MapKindHDib, 0, nullptr, src.block, MapKindHDib, 0, nullptr, 1), 1);
    // Between two DIBs the stored order carries over unchanged, so storedRow is compared with
    // storedRow and no flip is expected.
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(rowsEqual(copy.storedRow(r), src.storedRow(r), 15)) << r;

    // Into a top-down buffer the picture's top row comes first; an RGB32 buffer gets opaque pixels.
    Memory rgb24(5, 3, 16, PixelFormatRgb24), rgb32(5, 3, 20, PixelFormatRgb32);
    ASSERT_EQ(ResizeMap(&rgb24.info, MapKindMemory, 0, nullptr, src.block, MapKindHDib, 0, nullptr, 1), 1);
    ASSERT_EQ(ResizeMap(&rgb32.info, MapKindMemory, 0, nullptr, src.block, MapKindHDib, 0, nullptr, 1), 1);
    for (std::uint32_t r = 0; r < 3; ++r) {
        EXPECT_TRUE(rowsEqual(rgb24.row(r), src.pictureRow(int(r)), 15)) << r;
        EXPECT_EQ(rgb24.row(r)[15], 0xAB) << "padding";
        // Just the first pixel can be compared as a run of bytes: after it the RGB32 row moves on
        // by 4 bytes a pixel and the source row by 3.
        EXPECT_TRUE(rowsEqual(rgb32.row(r), src.pictureRow(int(r)), 3));
        EXPECT_EQ(rgb32.row(r)[3], 0xFF);
    }
}

TEST(ResizeMap, ResamplesWithSourcePixelsPerDestinationPixel)
{
    // 640 x 480 into 320 x 240 is a step of 2.0 source pixels per destination pixel on both axes,
    // the value given to ScaleImage below.
    Dib src(640, 480, 24);
    fillPicture(src, 2);
    for (int mode : {1, 3}) {
        Memory out(320, 240, 960, PixelFormatRgb24);
        ASSERT_EQ(ResizeMap(&out.info, MapKindMemory, 0, nullptr, src.block, MapKindHDib, 0, nullptr, mode), 1);
        // The top-down buffer is walked from its last row, so that it lines up with the bottom-up DIB.
        std::vector<std::uint8_t> expected(out.bytes.size());
        // Row 239 starts at byte 239 * 960, and a pitch of -960 steps upwards from there. The
        // source's first stored row is the bottom of the picture, so both walks begin at the
        // bottom. Starting at row 0 with a positive pitch would give an upside-down expectation.
        ScaleImage(expected.data() + 239 * 960, 320, 240, -960, PixelFormatRgb24, src.storedRow(0), 640, 480,
                   std::int32_t(src.pitch), PixelFormatRgb24, 0.0, 2.0, 0.0, 2.0, mode, nullptr);
        EXPECT_EQ(out.bytes, expected) << "mode " << mode;
    }
}

// A source whose rows span more than 2 GiB, its last rows past the 2 GiB mark, reaches them in every
// mode. Its pages are mapped on demand: those never written read as zeros and stay shared.
TEST(ResizeMap, SourcesOverTwoGigabytesScaleInEveryMode)
{
    // The pitch is 90,000 bytes, so the rows span 2,250,000,000 bytes, above the 2,147,483,648 of
    // 2 GiB. That mark falls inside row 23,860, and offsets of later rows do not fit a signed
    // 32-bit integer.
    constexpr std::uint32_t kWidth = 30000, kHeight = 25000, kPitch = 3 * kWidth;
    const std::size_t bytes = std::size_t(kPitch) * kHeight;
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pixels, MAP_FAILED);
    // Scaling 25,000 rows to 250 takes 100 source rows per destination row. The white rows 24,700
    // to 24,999 therefore fill destination rows 247 to 249, which leaves row 249 with white
    // neighbours above it.
    const std::size_t whiteRows = 300;
    // The white part starts at byte 2,223,000,000, already past the 2 GiB mark, so an offset that
    // wrapped would miss it.
    std::memset(static_cast<std::uint8_t*>(pixels) + bytes - whiteRows * kPitch, 0xFF, whiteRows * kPitch);
    MapBufferInfo huge{MapBufferInfoTag, kPitch, pixels, kWidth, kHeight, 0, PixelFormatRgb24};
    const auto expectBlackAboveWhite = [](Memory& scaled, int mode) {
        // Left edge, middle and right edge of the 300 columns; 3 * x + 1 is the middle byte of the
        // pixel.
        for (int x : {0, 150, 299}) {
            EXPECT_EQ(scaled.row(0)[3 * x + 1], 0) << "mode " << mode << " column " << x;
            EXPECT_EQ(scaled.row(249)[3 * x + 1], 255) << "mode " << mode << " column " << x;
        }
    };
    for (int mode : {0, 1, 5}) {
        Memory small(300, 250, 900, PixelFormatRgb24);
        ASSERT_EQ(ResizeMap(&small.info, MapKindMemory, 0, nullptr, &huge, MapKindMemory, 0, nullptr, mode), 1);
        expectBlackAboveWhite(small, mode);
    }
    // The box mode reads every row it covers: it halves the last 500 rows only.
    Memory small(300, 250, 900, PixelFormatRgb24);
    // The vertical start is row 24,500 and the step is 2.0, so 250 rows cover the last 500.
    // Destination row 0 reads rows 24,500 and 24,501, still black, and row 249 reads 24,998 and
    // 24,999, which are white. The horizontal step stays 30,000 / 300 = 100.
    ResizeBuffer(small.bytes.data(), 300, 250, 900, PixelFormatRgb24, pixels, kWidth, kHeight, kPitch, PixelFormatRgb24,
                 0.0, 100.0, kHeight - 500, 2.0, 3, nullptr);
    expectBlackAboveWhite(small, 3);
    munmap(pixels, bytes);
}

TEST(ResizeMap, MapsThatDoNotLockAreRefusedAndUnknownPairsLeftAlone)
{
    Dib src(8, 4, 24), dst(8, 4, 24);
    fillPicture(src, 3);
    // Rectangles are left, top, right, bottom with the right and bottom edges exclusive. The first
    // has left equal to right and so no width; the second ends at column 9 of a map 8 wide.
    RastrumRect empty{2, 1, 2, 3}, outside{4, 0, 9, 4};
    // The unary plus turns each captureless lambda into a plain function pointer. Two lambdas have
    // different types, and without a common type the braced list could not be deduced.
    for (auto call : {+[](Dib& d, Dib& s, RastrumRect* r) { return ResizeMap(d.block, MapKindHDib, 0, nullptr, s.block, MapKindHDib, 0, r, 1); },
                      +[](Dib& d, Dib& s, RastrumRect* r) { return RotateMap(d.block, MapKindHDib, 0, nullptr, s.block, MapKindHDib, 0, r, 90); }}) {
        EXPECT_EQ(call(dst, src, &empty), 0);
        EXPECT_EQ(call(dst, src, &outside), 0);
    }
    EXPECT_EQ(ResizeMap(dst.block, MapKindHDib, 0, nullptr, nullptr, MapKindMemory, 0, nullptr, 1), 0);
    EXPECT_EQ(ResizeMap(dst.block, MapKindHDib, 0, nullptr, src.block, MapKind(0x1234), 0, nullptr, 1), 0);
    // A YV12 DIB reads as 8-bit samples, which the scaler does not turn into colour: done, nothing drawn.
    Dib yv12(8, 4, 12);
    ASSERT_EQ(ResizeMap(dst.block, MapKindHDib, 0, nullptr, yv12.block, MapKindHDib, 0, nullptr, 1), 1);
    // dst has not been drawn into by the refused calls above, so a zero here also shows that the
    // call reporting success left this byte alone.
    EXPECT_EQ(dst.pictureRow(0)[0], 0);

    // Negative sizes are no picture for the raw-buffer entry.
    std::uint8_t pixel[4] = {1, 2, 3, 4}, out[4] = {};
    ResizeBuffer(out, -1, 1, 4, PixelFormatRgb32, pixel, 1, 1, 4, PixelFormatRgb32, 0, 1, 0, 1, 0, nullptr);
    EXPECT_EQ(out[0], 0);
    // The same call with a width of 1 does draw, which shows that the negative width alone stopped
    // the one before.
    ResizeBuffer(out, 1, 1, 4, PixelFormatRgb32, pixel, 1, 1, 4, PixelFormatRgb32, 0, 1, 0, 1, 0, nullptr);
    EXPECT_EQ(out[2], 3);
}

TEST(ResizeMapDib, ModeFollowsTheFieldOrdersAndOppositeOrdersShiftOneRow)
{
    struct Case {
        std::uint32_t srcField, dstField;
        // callerMode is what the test passes in and drawnMode is what the picture must look like.
        // With a nonzero field order on both sides the cases expect mode 5 whatever was asked for;
        // with a zero on either side they expect the caller's mode.
        int callerMode, drawnMode;
        bool shifted;
    };
    Dib src(64, 48, 24);
    fillPicture(src, 4);
    for (const Case& c : {Case{0, 0, 3, 3, false}, Case{1, 0, 3, 3, false}, Case{2, 2, 3, 5, false},
                          Case{1, 2, 1, 5, true}}) {
        SCOPED_TRACE(testing::Message() << "fields " << c.srcField << "/" << c.dstField << " mode " << c.callerMode);
        Dib dst(32, 24, 24);
        ASSERT_EQ(ResizeMapDib(Record(dst.block, MapKindHDib, c.dstField), Record(src.block, MapKindHDib, c.srcField),
                               c.callerMode),
                  1);
        Dib expected(32, 24, 24);
        // Both pictures are bottom-up here, so both are walked in storage order with positive
        // pitches and no flip is needed.
        ScaleImage(expected.pixels(), 32, 24, std::int32_t(expected.pitch), PixelFormatRgb24, src.pixels(), 64, 48,
                   std::int32_t(src.pitch), PixelFormatRgb24, 0.0, 2.0, 0.0, 2.0, c.drawnMode, nullptr);
        // In the shifted case row 0 holds drawn row 1, row 22 holds row 23, and row 23, which has
        // no row below it, holds row 22. The 96 bytes compared are 32 pixels of 3 bytes.
        for (int r = 0; r < 24; ++r) {
            // Shifted: picture row r holds row r + 1, and the last row repeats the row two above it.
            const int from = !c.shifted ? r : r < 23 ? r + 1 : 22;
            EXPECT_TRUE(rowsEqual(dst.pictureRow(r), expected.pictureRow(from), 96)) << "row " << r;
        }
    }
    EXPECT_EQ(ResizeMapDib(Record(nullptr, MapKindHDib), Record(src.block, MapKindHDib), 1), 0);
    // Record fills in a size of 1 x 1, so the height is cleared by hand to show that a record
    // without a size is refused even though its map is good.
    MapDib sizeless = Record(src.block, MapKindHDib);
    sizeless.height = 0;
    Dib dst(8, 8, 24);
    EXPECT_EQ(ResizeMapDib(Record(dst.block, MapKindHDib), sizeless, 1), 0);
}

TEST(ResizeMapDib, DisplayAspectLetterboxesAndPillarboxesLeavingTheBars)
{
    struct Case {
        int dstWidth, dstHeight, srcWidth, srcHeight;
        std::uint32_t dstAspect[2], srcAspect[2];
        int left, top, width, height;  // of the fitted area, in picture coordinates
        std::uint32_t srcField, dstField;
    };
    // The fitted area keeps the source's display shape inside the destination's and is centred. In
    // the first case 64 * 9 / 16 = 36 rows, and (48 - 36) / 2 = 6 rows stay free above. In the
    // second 36 * 4 / 3 = 48 columns, and (64 - 48) / 2 = 8 stay free on the left. The 72 x 58
    // source is not 16:9 in pixels, so the result must come from the aspect numbers.
    const Case cases[] = {
        // 16:9 pictures in a 4:3 map: rows 6 to 41 of 48.
        {64, 48, 72, 58, {4, 3}, {16, 9}, 0, 6, 64, 36, 0, 0},
        // 4:3 in 16:9, with opposite field orders: the area reaches the map's last stored row.
        {64, 36, 48, 36, {16, 9}, {4, 3}, 8, 0, 48, 36, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dstWidth << "x" << c.dstHeight);
        Dib dst(c.dstWidth, c.dstHeight, 24), src(c.srcWidth, c.srcHeight, 24);
        fillPicture(src, 5);
        // The destination starts with random bytes of its own seed, so a bar that was cleared or
        // painted would differ from the copy taken next.
        fillPicture(dst, 6);
        const std::vector<std::uint8_t> before(dst.pixels(), dst.pixels() + dst.pitch * dst.height);
        // The copy keeps storage order, so the row index is flipped here in the same way as
        // pictureRow does it.
        const auto beforeRow = [&](int r) { return before.data() + (dst.height - 1 - r) * dst.pitch; };
        ASSERT_EQ(ResizeMapDib(Record(dst.block, MapKindHDib, c.dstField, c.dstAspect[0], c.dstAspect[1]),
                               Record(src.block, MapKindHDib, c.srcField, c.srcAspect[0], c.srcAspect[1]), 1),
                  1);
        for (int r = 0; r < c.dstHeight; ++r) {
            const std::uint8_t* row = dst.pictureRow(r);
            const bool inRows = r >= c.top && r < c.top + c.height;
            for (int x = 0; x < c.dstWidth; ++x) {
                const bool inside = inRows && x >= c.left && x < c.left + c.width;
                if (!inside) {
                    ASSERT_TRUE(rowsEqual(row + 3 * x, beforeRow(r) + 3 * x, 3)) << "bar pixel " << x << "," << r;
                }
            }
            if (!inRows) continue;
            // When the source has the size of the area, rows arrive unscaled and can be named
            // exactly. With opposite field orders row 0 holds source row 1 and the last row, 35,
            // holds row 34. A scaled area is checked just for having been drawn over.
            if (c.width == c.srcWidth && c.height == c.srcHeight) {
                const int from = c.srcField == c.dstField ? r : r < c.height - 1 ? r + 1 : r - 1;
                EXPECT_TRUE(rowsEqual(row + 3 * c.left, src.pictureRow(from), 3 * c.width)) << "row " << r;
            } else {
                EXPECT_FALSE(rowsEqual(row + 3 * c.left, beforeRow(r) + 3 * c.left, 3 * c.width)) << "row " << r;
            }
        }
    }
}

TEST(ResizeMapDibWithRect, DrawsTheSourceRectangleIntoTheDestinationRectangle)
{
    Memory dst(20, 10, 60, PixelFormatRgb24), src(30, 20, 90, PixelFormatRgb24);
    FillRandom(src.bytes.data(), src.bytes.size(), 6);
    // The source area is 20 x 12 and the destination area 10 x 6, a step of 2.0 both ways.
    RastrumRect dstRect{4, 2, 14, 8}, srcRect{10, 5, 30, 17};
    ASSERT_EQ(ResizeMapDibWithRect(Record(&dst.info, MapKindMemory), &dstRect, Record(&src.info, MapKindMemory),
                                   &srcRect),
              1);
    Memory expected(20, 10, 60, PixelFormatRgb24);
    // The byte offsets are the left edges times 3: column 4 is byte 12 and column 10 is byte 30.
    // Mode 1 is expected, as the call takes no mode. Both buffers begin as 0xAB, so the full
    // comparison also proves that nothing outside the rectangle changed.
    ScaleImage(expected.row(2) + 12, 10, 6, 60, PixelFormatRgb24, src.row(5) + 30, 20, 12, 90, PixelFormatRgb24, 0.0,
               2.0, 0.0, 2.0, 1, nullptr);
    EXPECT_EQ(dst.bytes, expected.bytes);
    EXPECT_EQ(ResizeMapDibWithRect(Record(&dst.info, MapKindMemory), &dstRect, Record(nullptr, MapKindMemory), nullptr),
              0);
}

TEST(FieldExports, InterlaceAndFieldChangeWorkOnPictureRows)
{
    struct Case {
        int field;  // 0: FileldChangeMap
        std::vector<int> rows;
    };
    // Field 1 copies rows 0 and 2 onto the rows below them, field 2 copies rows 1 and 3 onto the
    // rows above, and field 3 changes nothing. With five rows the last has no partner and keeps
    // its value. The field change moves rows up by one, and the last row takes old row 3.
    for (const Case& c : {Case{1, {0, 0, 2, 2, 4}}, Case{2, {1, 1, 3, 3, 4}}, Case{3, {0, 1, 2, 3, 4}},
                          Case{0, {1, 2, 3, 4, 3}}}) {
        Dib dib(3, 5, 24);
        numberRows(dib);
        const int result = c.field ? InterLaceMap(dib.block, MapKindHDib, c.field) : FileldChangeMap(dib.block, MapKindHDib);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(pictureRowValues(dib), c.rows) << "field " << c.field;
    }
    EXPECT_EQ(InterLaceMap(nullptr, MapKindHDib, 1), 0);
    EXPECT_EQ(FileldChangeMap(nullptr, MapKindMemory), 0);
}

TEST(RotateMap, TurnsThroughTheAffineEngineAndDrawsUnturnedAtZeroAndFullTurns)
{
    Memory src(16, 10, 64, PixelFormatRgb32);
    FillRandom(src.bytes.data(), src.bytes.size(), 7);
    Memory turned(10, 16, 40, PixelFormatRgb32), expected(10, 16, 40, PixelFormatRgb32);
    ASSERT_EQ(RotateMap(&turned.info, MapKindMemory, 0, nullptr, &src.info, MapKindMemory, 0, nullptr, 90), 1);
    // RotateMap takes whole degrees and the engine radians. The scale is 1.0 on both axes and the
    // centre is half the source size, 16 / 2 and 10 / 2.
    ChangeTwoBuffer(expected.bytes.data(), 10, 16, 40, PixelFormatRgb32, src.bytes.data(), 16, 10, 64, PixelFormatRgb32,
                    90 * kRadiansPerDegree, 1.0, 1.0, 8.0, 5.0);
    EXPECT_EQ(turned.bytes, expected.bytes);

    // A negative size on either side draws nothing (and does not walk 2^32 columns).
    struct Sizes {
        int dstWidth, dstHeight, srcWidth, srcHeight;
    };
    // Each case makes one of the four sizes negative and keeps the other three usable, so a
    // missing check on any one of them would show.
    for (const Sizes s : {Sizes{-16, 16, 16, 10}, Sizes{10, -1, 16, 10}, Sizes{10, 16, -16, 10}, Sizes{10, 16, 16, -10}}) {
        Memory untouched(10, 16, 40, PixelFormatRgb32);
        const std::vector<std::uint8_t> before = untouched.bytes;
        ChangeTwoBuffer(untouched.bytes.data(), s.dstWidth, s.dstHeight, 40, PixelFormatRgb32, src.bytes.data(),
                        s.srcWidth, s.srcHeight, 64, PixelFormatRgb32, 0.3, 1.0, 1.0, 8.0, 5.0);
        EXPECT_EQ(untouched.bytes, before) << s.dstWidth << "x" << s.dstHeight << " from " << s.srcWidth << "x" << s.srcHeight;
    }

    for (int angle : {0, 360}) {
        // Half the source size on both axes: at 0 and 360 degrees the picture is scaled to fit as
        // ResizeMap does in mode 1, whereas a turn through the engine runs at scale 1.0.
        Memory smaller(8, 5, 32, PixelFormatRgb32), resized(8, 5, 32, PixelFormatRgb32);
        ASSERT_EQ(RotateMap(&smaller.info, MapKindMemory, 0, nullptr, &src.info, MapKindMemory, 0, nullptr, angle), 1);
        ResizeMap(&resized.info, MapKindMemory, 0, nullptr, &src.info, MapKindMemory, 0, nullptr, 1);
        EXPECT_EQ(smaller.bytes, resized.bytes) << angle;
        Memory same(16, 10, 64, PixelFormatRgb32);
        ASSERT_EQ(RotateMap(&same.info, MapKindMemory, 0, nullptr, &src.info, MapKindMemory, 0, nullptr, angle), 1);
        EXPECT_EQ(same.bytes, src.bytes) << angle;
    }
}
