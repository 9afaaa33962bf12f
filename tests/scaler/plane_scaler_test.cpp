// The 8-bit plane scaler: the area average when both axes shrink, its own tables otherwise.
#include "scaler/plane_scaler.h"
#include "scaler/scaler.h"
#include "tests/scaler/test_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace scalertest;

namespace {

TEST(PlaneScaler, ShrinkingBothAxesGivesTheRoundedMeanOfEachBlock)
{
    std::mt19937 random(1);
    TestImage src(1, 640, 480, 4, true);
    src.FillRandom(random);
    for (std::int32_t mode : {0, 2, 5}) {
        TestImage dst(1, 160, 120, 3);
        ScaleToFit(dst, src, mode);
        for (std::uint32_t y = 0; y < 120; ++y) {
            for (std::uint32_t x = 0; x < 160; ++x) {
                unsigned sum = 0;
                for (std::uint32_t j = 0; j < 4; ++j)
                    for (std::uint32_t i = 0; i < 4; ++i) sum += src.pixel(4 * x + i, 4 * y + j)[0];
                ASSERT_EQ(dst.pixel(x, y)[0], (sum + 8) / 16) << x << "," << y << " mode " << mode;
            }
        }
        EXPECT_TRUE(dst.OutsideUntouched());
    }
}

// Whole reductions by 2, 3 and 4 take their columns from even runs of the row, the others gather them; both
// must give the reference's floats to the bit, and so its bytes.
TEST(PlaneScaler, SimdAreaAverageMatchesTheReference)
{
    struct Size {
        std::uint32_t srcWidth, srcHeight, dstWidth, dstHeight;
    };
    std::mt19937 random(3);
    for (const Size& s : {Size{96, 40, 48, 20}, Size{123, 37, 41, 12}, Size{164, 51, 41, 17}, Size{165, 50, 41, 19},
                          Size{97, 33, 29, 31}, Size{300, 7, 7, 3}, Size{104, 20, 52, 10}, Size{150, 33, 50, 11},
                          Size{112, 24, 28, 6}}) {
        TestImage src(1, s.srcWidth, s.srcHeight, 1, false, 0);
        src.FillRandom(random);
        TestImage simd(1, s.dstWidth, s.dstHeight, 2, true);
        TestImage reference(1, s.dstWidth, s.dstHeight, 2, true);
        Scale(simd, src, 1, Fit(simd, src), nullptr, scaler::RowArithmetic::Simd);
        Scale(reference, src, 1, Fit(reference, src), nullptr, scaler::RowArithmetic::Reference);
        EXPECT_EQ(simd.bytes, reference.bytes) << s.srcWidth << "x" << s.srcHeight;
        EXPECT_TRUE(simd.OutsideUntouched());
    }
}

TEST(PlaneScaler, SourcePixelsAcrossABoundaryAreSharedByCoverage)
{
    // 3 x 3 to 2 x 2: the middle column and row are split half and half.
    TestImage src(1, 3, 3);
    const std::uint8_t samples[] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    for (std::uint32_t i = 0; i < 9; ++i) src.pixel(i % 3, i / 3)[0] = samples[i];
    TestImage dst(1, 2, 2);
    ScaleToFit(dst, src, 1);
    // (10 + 20/2 + 40/2 + 50/4) / 2.25 = 23.3, and so on.
    EXPECT_EQ((std::vector<int>{dst.pixel(0, 0)[0], dst.pixel(1, 0)[0], dst.pixel(0, 1)[0], dst.pixel(1, 1)[0]}),
              (std::vector<int>{23, 37, 63, 77}));
}

TEST(PlaneScaler, AreaColumnsNeverReachPastTheLastSourceColumn)
{
    // Single-precision column ends of wide sources land a little past the source end.
    std::size_t checked = 0;
    for (std::uint32_t srcWidth = 40000; srcWidth < 40400; ++srcWidth) {
        for (std::uint32_t dstWidth : {3u, 7u, 13u, 333u}) {
            const float rx = float(srcWidth) / float(dstWidth);
            std::vector<scaler::AreaTap> taps(scaler::AreaTapCapacity(srcWidth, dstWidth));
            const std::size_t count = scaler::BuildAreaTaps(srcWidth, dstWidth, rx, 1.0f, taps.data(), taps.size());
            ASSERT_GT(count, 0u);
            const auto widest = std::max_element(taps.begin(), taps.begin() + count, [](auto& a, auto& b) {
                return a.srcColumn < b.srcColumn;
            });
            ASSERT_EQ(widest->srcColumn, srcWidth - 1) << srcWidth << " to " << dstWidth;
            ASSERT_EQ(taps[count - 1].dstColumn, dstWidth - 1);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 1600u);
}

TEST(PlaneScaler, AnAxisAtScaleOneTakesTheTablePath)
{
    // Columns alternate 0 and 255; halving the width interpolates halfway (127) where an area average
    // would round the mean up (128).
    TestImage src(1, 640, 480);
    for (std::uint32_t y = 0; y < 480; ++y)
        for (std::uint32_t x = 0; x < 640; ++x) src.pixel(x, y)[0] = x % 2 ? 255 : 0;
    TestImage dst(1, 320, 480);
    ScaleToFit(dst, src, 1);
    EXPECT_EQ(dst.pixel(0, 0)[0], 127);
    EXPECT_EQ(dst.pixel(100, 200)[0], 127);
}

TEST(PlaneScaler, EnlargingInterpolatesInsideAndGathersTheEdges)
{
    TestImage src(1, 2, 2);
    src.pixel(0, 0)[0] = 10;
    src.pixel(1, 0)[0] = 20;
    src.pixel(0, 1)[0] = 30;
    src.pixel(1, 1)[0] = 40;
    TestImage dst(1, 4, 4, 2);
    ScaleToFit(dst, src, 1);
    // Positions -0.25, 0.25, 0.75, 1.25: the leading row and the trailing row are gathered; inside, the
    // edge columns come from the upper source row only.
    const std::vector<std::vector<int>> expected{
        {10, 10, 10, 20}, {10, 17, 22, 20}, {10, 26, 31, 20}, {30, 30, 30, 40}};
    for (std::uint32_t y = 0; y < 4; ++y)
        EXPECT_EQ(std::vector<int>(dst.row(y), dst.row(y) + 4), expected[y]) << y;
    EXPECT_TRUE(dst.OutsideUntouched());
}

TEST(PlaneScaler, FieldModeWithAnOddHeightWritesTheLastRow)
{
    std::mt19937 random(2);
    TestImage src(1, 8, 8);
    src.FillRandom(random);
    TestImage dst(1, 8, 7);
    ScaleToFit(dst, src, 5);
    EXPECT_TRUE(std::equal(dst.row(6), dst.row(6) + 8, src.row(6)));
}

}  // namespace
