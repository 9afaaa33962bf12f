// The box modes of the RGB24/RGB32 pairs through ScaleImage: whole blocks averaged by the kernels, blocks
// of 16 or more averaged exactly, edges blended against black in mode 4, and blocks that never reach past
// the source whatever the mapping.
#include "scaler/kernels/box_lines.h"
#include "scaler/scaler.h"
#include "tests/scaler/box_reference.h"
#include "tests/scaler/test_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace scalertest;
using namespace boxtest;

namespace {

std::vector<std::uint8_t> Bytes(const TestImage& image, std::uint32_t x, std::uint32_t y)
{
    const std::uint8_t* p = image.pixel(x, y);
    return {p, p + PixelBytes(image.format)};
}

TestImage Random(std::int32_t format, std::uint32_t width, std::uint32_t height, std::uint32_t seed,
                 bool bottomUp = false)
{
    std::mt19937 random(seed);
    TestImage image(format, width, height, 0, bottomUp, 0);  // ends at the end of its allocation
    image.FillRandom(random);
    return image;
}

TestImage Uniform(std::int32_t format, std::uint32_t width, std::uint32_t height, std::uint8_t value)
{
    TestImage image(format, width, height, 0, false, 0);
    image.Fill(std::vector<std::uint8_t>(PixelBytes(format), value));
    return image;
}

// Every block f x f from the top-left corner, the last column and row of blocks cut short by the source's end.
TEST(BoxAverage, Mode3AveragesEveryBlockInEveryRgbPair)
{
    for (std::int32_t srcFormat : {3, 4}) {
        for (std::int32_t dstFormat : {3, 4}) {
            for (std::uint32_t f : {2u, 3u, 7u}) {
                for (bool bottomUp : {false, true}) {
                    const TestImage src = Random(srcFormat, 5 * f + 1, 4 * f + 2, f * 7 + srcFormat, bottomUp);
                    TestImage dst(dstFormat, 6, 5, 3, !bottomUp);
                    Scale(dst, src, 3, {0.0, double(f), 0.0, double(f)});
                    for (std::uint32_t y = 0; y < dst.height; ++y) {
                        for (std::uint32_t x = 0; x < dst.width; ++x) {
                            const int k = int(std::min(f, src.width - x * f));
                            const int n = int(std::min(f, src.height - y * f));
                            const auto sums = BlockSums(src.pixel(x * f, y * f), src.pitch(), srcFormat, n, k);
                            ASSERT_EQ(Bytes(dst, x, y), KernelPixel(srcFormat, dstFormat, sums, n, k))
                                << srcFormat << " to " << dstFormat << ", factor " << f << ", pixel " << x << ","
                                << y;
                        }
                    }
                    EXPECT_TRUE(dst.OutsideUntouched());
                }
            }
        }
    }
}

// A uniform 200 source; destination column 0 half covered ([-2, 2)), row 0 wholly outside ([-4, 0)), the last
// row running into the source end. The 24-bit destination keeps its last column in the edge band.
TEST(BoxAverage, Mode4BlendsTheEdgesWithBlackWhateverTheBackground)
{
    const std::uint32_t red = 0x00FF0000;
    struct Case {
        std::int32_t format;
        std::vector<std::vector<std::uint8_t>> rows;  // the colour bytes of each row's pixels
    };
    const Case cases[] = {
        {3, {{0, 0, 0, 0}, {99, 200, 200, 199}, {99, 200, 200, 199}, {99, 200, 200, 199}, {99, 199, 199, 199}}},
        {4, {{0, 0, 0, 0}, {99, 200, 200, 200}, {99, 200, 200, 200}, {99, 200, 200, 200}, {99, 199, 199, 199}}},
    };
    for (const Case& c : cases) {
        const TestImage src = Uniform(c.format, 16, 16, 200);
        TestImage dst(c.format, 4, 5);
        Scale(dst, src, 4, {-2.0, 4.0, -4.0, 4.0}, &red);
        for (std::uint32_t y = 0; y < dst.height; ++y) {
            for (std::uint32_t x = 0; x < dst.width; ++x) {
                const std::uint8_t value = c.rows[y][x];
                const auto pixel = Bytes(dst, x, y);
                EXPECT_EQ(std::vector<std::uint8_t>(pixel.begin(), pixel.begin() + 3), std::vector<std::uint8_t>(3, value))
                    << c.format << " pixel " << x << "," << y;
                // Edge blends keep the fourth byte; the kernels average it.
                if (c.format == 4) {
                    EXPECT_EQ(pixel[3], value == 200 ? 200 : TestImage::kPattern) << x << "," << y;
                }
            }
        }
    }
}

// Boxes of 16 or more are averaged exactly (a uniform 128 stays 128 where the kernel rule for 17 x 3 gives
// 127), leave the fourth byte alone and leave pixels of empty blocks as they were; the kernels make those
// black.
TEST(BoxAverage, LargeBoxesAverageExactly)
{
    struct Case {
        std::int32_t format;
        double scale;
        std::vector<std::uint8_t> firstColumn, otherColumns;
    };
    const std::uint8_t p = TestImage::kPattern;
    const Case cases[] = {
        {3, 17.0, {p, p, p}, {128, 128, 128}},
        {4, 17.0, {p, p, p, p}, {128, 128, 128, p}},
        {3, 15.0, {0, 0, 0}, {127, 127, 127}},
        {4, 15.0, {0, 0, 0, 0}, {127, 127, 127, 127}},
    };
    for (const Case& c : cases) {
        const std::uint32_t width = std::uint32_t(2 * c.scale);
        const TestImage src = Uniform(c.format, width, 6, 128);
        TestImage dst(c.format, 3, 2);
        Scale(dst, src, 3, {-c.scale, c.scale, 0.0, 3.0});
        for (std::uint32_t y = 0; y < 2; ++y) {
            EXPECT_EQ(Bytes(dst, 0, y), c.firstColumn) << c.format << " scale " << c.scale;
            EXPECT_EQ(Bytes(dst, 1, y), c.otherColumns) << c.format << " scale " << c.scale;
            EXPECT_EQ(Bytes(dst, 2, y), c.otherColumns) << c.format << " scale " << c.scale;
        }
    }
}

// Sums of blocks far larger than any image row: 8.7 million white pixels, and 90,000 through the blend.
TEST(BoxAverage, ExactAndEdgeSumsDoNotOverflow)
{
    const std::uint32_t width = 3000, height = 2900;
    const std::vector<std::uint8_t> white(std::size_t(width) * height * 3, 255);
    const std::int32_t offset = 0;
    const std::uint8_t black[3] = {0, 0, 0};
    std::uint8_t exact[3] = {};
    scaler::kernels::BoxAverageLine(exact, white.data(), &offset, &width, 1, width * 3, height, 3, 3);
    EXPECT_EQ(std::vector<std::uint8_t>(exact, exact + 3), std::vector<std::uint8_t>(3, 255));
    std::uint8_t blended[3] = {};
    const std::uint32_t blockWidth = 300;
    scaler::kernels::BoxAverageLineBlend(blended, white.data(), &offset, &blockWidth, 1, width * 3, 300, 3, 3, black);
    EXPECT_EQ(std::vector<std::uint8_t>(blended, blended + 3), std::vector<std::uint8_t>(3, 254));
}

// Mappings whose blocks would reach past the source: a block starting before the source and ending after
// it covers the whole axis; a scale beyond the 32-bit range averages exactly instead of through a kernel.
TEST(BoxAverage, BlocksStayInsideTheSource)
{
    const TestImage small = Random(3, 3, 4, 5);
    TestImage dst(3, 2, 2);
    Scale(dst, small, 3, {-1.5, 10.0, -1.5, 10.0});
    EXPECT_EQ(Bytes(dst, 0, 0), KernelPixel(3, 3, BlockSums(small.pixel(0, 0), small.pitch(), 3, 4, 3), 4, 3));
    EXPECT_EQ(Bytes(dst, 1, 0), std::vector<std::uint8_t>(3, 0));
    EXPECT_EQ(Bytes(dst, 0, 1), std::vector<std::uint8_t>(3, TestImage::kPattern));

    const TestImage wide = Random(4, 2000, 4, 6);
    TestImage out(4, 2, 2);
    Scale(out, wide, 3, {-1e10 + 1000, 1e10, 0.0, 2.0});
    for (std::uint32_t y = 0; y < 2; ++y) {
        const auto sums = BlockSums(wide.pixel(0, 2 * y), wide.pitch(), 4, 2, 1000);
        std::vector<std::uint8_t> expected(4, TestImage::kPattern);
        for (int c = 0; c < 3; ++c) expected[c] = std::uint8_t(sums[c] / 2000);
        EXPECT_EQ(Bytes(out, 0, y), expected) << y;
        EXPECT_EQ(Bytes(out, 1, y), std::vector<std::uint8_t>(4, TestImage::kPattern)) << y;
    }
}

}  // namespace
