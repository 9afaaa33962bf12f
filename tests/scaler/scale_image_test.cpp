// What ScaleImage does with its arguments, and the edge behaviour of the drivers' bands.
#include "scaler/scaler.h"
#include "tests/scaler/test_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace scalertest;

namespace {

std::vector<std::uint8_t> Pixel(const TestImage& image, std::uint32_t x, std::uint32_t y)
{
    const std::uint8_t* p = image.pixel(x, y);
    return {p, p + PixelBytes(image.format)};
}

std::uint32_t Word16(const TestImage& image, std::uint32_t x, std::uint32_t y)
{
    return image.pixel(x, y)[0] | image.pixel(x, y)[1] << 8;
}

TestImage RandomImage(std::int32_t format, std::uint32_t width, std::uint32_t height, std::uint32_t seed,
                      bool bottomUp = false)
{
    std::mt19937 random(seed);
    TestImage image(format, width, height, 3, bottomUp);
    image.FillRandom(random);
    return image;
}

// The destination bytes of one call into a fresh image of the given size.
std::vector<std::uint8_t> Scaled(const TestImage& src, std::int32_t dstFormat, std::uint32_t width,
                                 std::uint32_t height, std::int32_t mode, const Mapping& mapping,
                                 const std::uint32_t* background = nullptr)
{
    TestImage dst(dstFormat, width, height, 2);
    Scale(dst, src, mode, mapping, background);
    return dst.bytes;
}

constexpr std::uint32_t kRed = 0x00FF0000;

TEST(ScaleImage, LeavesTheDestinationAloneForWhatItCannotServe)
{
    struct Case {
        const char* what;
        std::int32_t srcFormat, dstFormat;
        std::uint32_t srcWidth, srcHeight, dstWidth, dstHeight;
        std::int32_t mode;
    };
    const Case cases[] = {
        {"source width 0", 4, 4, 0, 4, 4, 4, 1},       {"source height 0", 4, 4, 4, 0, 4, 4, 1},
        {"destination width 0", 4, 4, 4, 4, 0, 4, 1},  {"destination height 0", 4, 4, 4, 4, 4, 0, 1},
        {"source format 5", 5, 4, 4, 4, 4, 4, 1},      {"source format 0", 0, 4, 4, 4, 4, 4, 1},
        {"plane into RGB24", 1, 3, 4, 4, 4, 4, 1},     {"RGB24 into a plane", 3, 1, 4, 4, 4, 4, 1},
        {"RGB24 into format 5", 3, 5, 4, 4, 4, 4, 1},  {"mode 7", 3, 4, 4, 4, 6, 6, 7},
        {"mode -1", 102, 2, 4, 4, 6, 6, -1},
    };
    for (const Case& c : cases) {
        const TestImage src = RandomImage(c.srcFormat == 0 || c.srcFormat == 5 ? 4 : c.srcFormat, 4, 4, 1);
        TestImage dst(c.dstFormat == 5 ? 4 : c.dstFormat, 6, 6);
        const std::vector<std::uint8_t> before = dst.bytes;
        ScaleImage(dst.data(), c.dstWidth, c.dstHeight, dst.pitch(), c.dstFormat, src.data(), c.srcWidth,
                   c.srcHeight, src.pitch(), c.srcFormat, 0.0, 1.0, 0.0, 1.0, c.mode, nullptr);
        EXPECT_EQ(dst.bytes, before) << c.what;
    }
}

TEST(ScaleImage, BoxModesNeedAReductionByTwoOnBothAxes)
{
    const TestImage src = RandomImage(4, 24, 12, 2);
    // Offsets that put the first destination pixels partly before the source, where mode 2 fades to red.
    const Mapping uneven{-2.0, 3.0, -1.0, 1.5};
    const auto mode1 = Scaled(src, 4, 8, 8, 1, uneven, &kRed);
    const auto mode2 = Scaled(src, 4, 8, 8, 2, uneven, &kRed);
    ASSERT_NE(mode1, mode2);
    EXPECT_EQ(Scaled(src, 4, 8, 8, 4, uneven, &kRed), mode2);
    EXPECT_EQ(Scaled(src, 4, 8, 8, 3, uneven, &kRed), mode1);

    // Both scales 2.0: the box modes stay. Destination row 0 and column 0 lie before the source: mode 3 leaves
    // the row as it was and makes the column black through its kernel; mode 4 blends both against black (not
    // the red background) and keeps their fourth bytes. Every other pixel is the average of a 2 x 2 block.
    const Mapping halving{-2.0, 2.0, -2.0, 2.0};
    TestImage boxed(4, 12, 6, 2);
    TestImage blended(4, 12, 6, 2);
    Scale(boxed, src, 3, halving, &kRed);
    Scale(blended, src, 4, halving, &kRed);
    const std::uint8_t p = TestImage::kPattern;
    for (std::uint32_t y = 0; y < 6; ++y) {
        for (std::uint32_t x = 0; x < 12; ++x) {
            std::vector<std::uint8_t> box{p, p, p, p};
            std::vector<std::uint8_t> blend{0, 0, 0, p};
            if (y > 0 && x == 0) box = {0, 0, 0, 0};
            if (y > 0 && x > 0) {
                for (std::uint32_t c = 0; c < 4; ++c)
                    box[c] = std::uint8_t((src.pixel(2 * x - 2, 2 * y - 2)[c] + src.pixel(2 * x - 1, 2 * y - 2)[c] +
                                           src.pixel(2 * x - 2, 2 * y - 1)[c] + src.pixel(2 * x - 1, 2 * y - 1)[c]) >>
                                          2);
                blend = box;
            }
            EXPECT_EQ(Pixel(boxed, x, y), box) << x << "," << y;
            EXPECT_EQ(Pixel(blended, x, y), blend) << x << "," << y;
        }
    }
}

TEST(ScaleImage, ASizeOfOneSamplesTheNearestInEveryMode)
{
    const TestImage wide = RandomImage(3, 9, 7, 3);
    const TestImage line = RandomImage(3, 9, 1, 4);
    for (std::int32_t mode = 1; mode <= 6; ++mode) {
        EXPECT_EQ(Scaled(wide, 4, 1, 5, mode, {0, 9.0, 0, 1.4}, &kRed), Scaled(wide, 4, 1, 5, 0, {0, 9.0, 0, 1.4}))
            << mode;
        EXPECT_EQ(Scaled(line, 102, 4, 3, mode, {0, 2.25, 0, 0.33}, &kRed),
                  Scaled(line, 102, 4, 3, 0, {0, 2.25, 0, 0.33}))
            << mode;
    }
}

TEST(ScaleImage, ABottomUpSourceScalesAsItsTopDownCopy)
{
    for (std::int32_t format : {1, 2, 3, 4}) {
        const TestImage topDown = RandomImage(format, 13, 11, 5);
        TestImage bottomUp(format, 13, 11, 1, true);
        for (std::uint32_t y = 0; y < 11; ++y) std::copy_n(topDown.row(y), topDown.rowBytes, bottomUp.row(y));
        for (std::int32_t mode : {0, 1, 2, 5}) {
            for (std::uint32_t size : {5u, 29u}) {
                const Mapping m{0, 13.0 / size, 0, 11.0 / size};
                EXPECT_EQ(Scaled(bottomUp, format, size, size, mode, m), Scaled(topDown, format, size, size, mode, m))
                    << format << " mode " << mode << " size " << size;
            }
        }
    }
}

// Modes without an own path on a pair run as the interpolating mode nearest to them: the box modes and the
// coverage variant on the pairs with a 16-bit side, and the coverage variant everywhere.
TEST(ScaleImage, ModesWithoutAPathOfTheirOwnInterpolate)
{
    for (std::int32_t srcFormat : {2, 102, 3, 4}) {
        for (std::int32_t dstFormat : {2, 102, 3, 4}) {
            const TestImage src = RandomImage(srcFormat, 21, 17, 6);
            const Mapping shrink{-0.7, 2.5, 0.4, 2.2};
            const auto mode1 = Scaled(src, dstFormat, 8, 7, 1, shrink, &kRed);
            EXPECT_EQ(Scaled(src, dstFormat, 8, 7, 6, shrink, &kRed), mode1) << srcFormat << " to " << dstFormat;
            if (srcFormat >= 3 && dstFormat >= 3) continue;  // the box modes belong to the box-average path
            EXPECT_EQ(Scaled(src, dstFormat, 8, 7, 3, shrink, &kRed), mode1) << srcFormat << " to " << dstFormat;
            EXPECT_EQ(Scaled(src, dstFormat, 8, 7, 4, shrink, &kRed), Scaled(src, dstFormat, 8, 7, 2, shrink, &kRed))
                << srcFormat << " to " << dstFormat;
        }
    }
}

TEST(ScaleImage, FieldModeKeepsEveryRowInItsOwnField)
{
    TestImage src = RandomImage(2, 8, 8, 7);
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 8; ++x) src.pixel(x, y)[1] &= 0x7F;  // the spare bit is not kept
    TestImage same(2, 8, 8);
    ScaleToFit(same, src, 5);
    for (std::uint32_t y = 0; y < 8; ++y)
        EXPECT_TRUE(std::equal(same.row(y), same.row(y) + same.rowBytes, src.row(y))) << y;

    // Seven rows of eight: the last destination row is the even row of a fourth pair, on source row 6.
    TestImage odd(2, 8, 7);
    ScaleToFit(odd, src, 5);
    EXPECT_TRUE(std::equal(odd.row(6), odd.row(6) + odd.rowBytes, src.row(6)));
}

TEST(ScaleImage, Mode2FadesTheEdgesIntoTheBackground)
{
    TestImage src(102, 2, 2);
    src.Fill({0xFF, 0xFF});
    TestImage dst(102, 4, 4);
    // Half of the edge pixel against red at the first and last columns and rows, a quarter at the corners.
    ScaleToFit(dst, src, 2, &kRed);
    for (std::uint32_t i : {0u, 3u}) {
        EXPECT_EQ(Word16(dst, i, i), 0xF9E7u);
        EXPECT_EQ(Word16(dst, 1, i), 0xFBEFu);
        EXPECT_EQ(Word16(dst, i, 2), 0xFBEFu);
    }
    EXPECT_EQ(Word16(dst, 1, 1), 0xFFFFu);
    ScaleToFit(dst, src, 2);
    EXPECT_EQ(Word16(dst, 0, 0), 0x39E7u);  // no background: black
}

TEST(ScaleImage, LeadingCornerOfEveryRgbPairBlendsBothShares)
{
    for (std::int32_t srcFormat : {3, 4}) {
        for (std::int32_t dstFormat : {3, 4}) {
            TestImage src(srcFormat, 2, 2);
            src.Fill({200, 200, 200, 200});
            TestImage dst(dstFormat, 4, 4);
            ScaleToFit(dst, src, 2);
            const std::vector<std::uint8_t> corner = Pixel(dst, 0, 0);
            EXPECT_EQ(std::vector<std::uint8_t>(corner.begin(), corner.begin() + 3),
                      std::vector<std::uint8_t>(3, 50))
                << srcFormat << " to " << dstFormat;
        }
    }
}

TEST(ScaleImage, Rgb24CopiesTheTrailingColumnOfItsFirstRowInMode2)
{
    TestImage src(3, 2, 2);
    src.Fill({200, 100, 50});
    TestImage dst(3, 8, 8);
    ScaleToFit(dst, src, 2);
    // Rows 0 and 1 both lie in the leading band; only row 0 copies its last column.
    EXPECT_EQ(Pixel(dst, 7, 0), Pixel(src, 1, 0));
    EXPECT_NE(Pixel(dst, 7, 1), Pixel(src, 1, 0));
}

TEST(ScaleImage, Rgb24EdgeBandsInterpolateAlongTheEdge)
{
    TestImage src(3, 4, 2);
    const std::uint8_t samples[2][4] = {{0, 100, 50, 10}, {200, 40, 0, 0}};
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 4; ++x) std::fill_n(src.pixel(x, y), 3, samples[y][x]);
    TestImage dst(3, 16, 8);
    ScaleToFit(dst, src, 1);
    // Column 0 lies before the source (leading) and row 2 inside it at a quarter of the way down to the
    // second row (weight 32): down the column, lerp(0, 200, 32). Row 0 lies before the source and column 2
    // inside it: along the row, lerp(0, 100, 32).
    EXPECT_EQ(Pixel(dst, 0, 2), std::vector<std::uint8_t>(3, 25));
    EXPECT_EQ(Pixel(dst, 2, 0), std::vector<std::uint8_t>(3, 12));
    EXPECT_EQ(Pixel(dst, 0, 0), std::vector<std::uint8_t>(3, 0));  // the corner is the edge sample
}

// Modes 1 and 5 hold the edges to the edge samples in every RGB pair: white enlarged stays white to
// the last pixel (and RGB32 keeps its alpha).
TEST(ScaleImage, ClampedModesKeepTheEdgeSamplesOfEveryRgbPair)
{
    for (std::int32_t mode : {1, 5}) {
        for (std::int32_t srcFormat : {3, 4}) {
            for (std::int32_t dstFormat : {3, 4}) {
                TestImage src(srcFormat, 16, 16);
                src.Fill({255, 255, 255, 255});
                TestImage dst(dstFormat, 40, 37);
                ScaleToFit(dst, src, mode);
                const std::size_t compared = srcFormat == 4 && dstFormat == 4 ? 4 : 3;
                for (std::uint32_t y = 0; y < dst.height; ++y)
                    for (std::uint32_t x = 0; x < dst.width; ++x)
                        ASSERT_EQ(std::vector<std::uint8_t>(dst.pixel(x, y), dst.pixel(x, y) + compared),
                                  std::vector<std::uint8_t>(compared, 255))
                            << "mode " << mode << ", " << srcFormat << " to " << dstFormat << " at " << x << "," << y;
            }
        }
    }
}

TEST(ScaleImage, Rgb32RowsLandingOnASourceRowAreCopiedWhole)
{
    const TestImage src = RandomImage(4, 6, 4, 8);
    TestImage dst(4, 6, 7);
    // Rows 0, 2 and 4 land exactly on source rows 0, 1 and 2, the last column included.
    Scale(dst, src, 1, {0.0, 1.0, 0.25, 0.5});
    for (std::uint32_t y : {0u, 2u, 4u})
        EXPECT_TRUE(std::equal(dst.row(y), dst.row(y) + dst.rowBytes, src.row(y / 2))) << y;
}

TEST(ScaleImage, EnlargedEdgesCopyTheEdgeSamples)
{
    const TestImage src = RandomImage(2, 5, 4, 9);
    TestImage dst(3, 10, 8);
    ScaleToFit(dst, src, 1);
    const auto asRgb24 = [](std::uint32_t word) {
        return std::vector<std::uint8_t>{std::uint8_t((word & 0x1F) << 3), std::uint8_t(((word >> 5) & 0x1F) << 3),
                                         std::uint8_t(((word >> 10) & 0x1F) << 3)};
    };
    // Positions -0.25, 0.25, ... pick these source samples: the last column of each row repeats the last
    // sample of the source row it starts from, and the last row is the last source row sampled.
    const std::uint32_t sample[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4};
    for (std::uint32_t y = 0; y < 8; ++y) EXPECT_EQ(Pixel(dst, 9, y), asRgb24(Word16(src, 4, sample[y]))) << y;
    for (std::uint32_t x = 0; x < 10; ++x) EXPECT_EQ(Pixel(dst, x, 7), asRgb24(Word16(src, sample[x], 3))) << x;
}

TEST(ScaleImage, EqualSizesInMode0ConvertEachRow)
{
    for (std::int32_t srcFormat : {2, 102, 3, 4}) {
        for (std::int32_t dstFormat : {2, 102, 3, 4}) {
            const TestImage src = RandomImage(srcFormat, 7, 5, 10);
            TestImage scaled(dstFormat, 7, 5, 1);
            TestImage converted(dstFormat, 7, 5, 1);
            ScaleToFit(scaled, src, 0);
            ConvertImageFormat(converted.data(), converted.pitch(), dstFormat, src.data(), src.pitch(), srcFormat, 7, 5);
            EXPECT_EQ(scaled.bytes, converted.bytes) << srcFormat << " to " << dstFormat;
        }
    }
}

TEST(ScaleImage, ATableThatCannotBeAllocatedLeavesTheDestinationAlone)
{
    for (std::int32_t format : {1, 2, 4}) {
        const TestImage src = RandomImage(format, 4, 4, 11);
        TestImage dst(format, 4, 4);
        const std::vector<std::uint8_t> before = dst.bytes;
        ScaleImage(dst.data(), 0xFFFFFFFFu, 0xFFFFFFFFu, dst.pitch(), format, src.data(), 4, 4, src.pitch(), format,
                   0.0, 0.5, 0.0, 0.5, 1, nullptr);
        EXPECT_EQ(dst.bytes, before) << format;
    }
}

}  // namespace
