// The box kernels of the four series, in both arithmetics, against the division as documented: every piece
// (block height N, block width k) on random, bright and uniform blocks of a source that ends at the last
// pixel of its last row; rows that write exactly their pixels; and the documented examples.
#include "scaler/kernels/box_series_entry.h"
#include "scaler/kernels/division_plan.h"
#include "tests/scaler/box_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

using scaler::RowArithmetic;
using namespace boxtest;

namespace {

namespace kernels = scaler::kernels;

// The two sizes are bytes per pixel, 3 or 4. The default arithmetic lets the examples below write
// a series as {3, 4}.
struct Series {
    std::uint32_t src;
    std::uint32_t dst;
    RowArithmetic arithmetic = RowArithmetic::Simd;
};

// GoogleTest finds this by argument-dependent lookup and names a failing parameter "24 to 32 simd"
// instead of dumping its bytes.
void PrintTo(const Series& s, std::ostream* out)
{
    *out << s.src * 8 << " to " << s.dst * 8 << (s.arithmetic == RowArithmetic::Simd ? " simd" : " plain");
}

// Turns the sizes known at run time into one of the four compile-time series. A size other than 3
// counts as 4 here, so a new pixel size would silently land in a 32-bit series.
kernels::BoxDispatchFn DispatchOf(const Series& s)
{
    using namespace kernels;
    if (s.src == 3) return (s.dst == 3 ? BoxSeriesEntryFor<Box24to24> : BoxSeriesEntryFor<Box24to32>)(s.arithmetic).dispatch;
    return (s.dst == 3 ? BoxSeriesEntryFor<Box32to24> : BoxSeriesEntryFor<Box32to32>)(s.arithmetic).dispatch;
}

constexpr std::uint8_t kPattern = 0xA5;
// Bytes kept on each side of a destination row. They hold kPattern before the call and must still
// hold it afterwards, which shows up a store that spills over either end.
constexpr std::size_t kGuard = 16;

class BoxKernels : public testing::TestWithParam<Series> {};

// Each height n gets one row holding nine blocks of every width k, 0 included, so a single
// dispatch call has to switch between all the widths. The expected pixel comes from plain byte
// sums put through the reference division.
TEST_P(BoxKernels, EveryPieceDividesItsLaneSumsAsDocumented)
{
    const Series s = GetParam();
    const auto dispatch = DispatchOf(s);
    std::mt19937 random(s.src * 10 + s.dst);
    // Source columns: four uniform runs (0, 1, 128, 255), bright bytes, then random bytes up to the end.
    const std::uint8_t uniform[] = {0, 1, 128, 255};
    // Columns 0-63 are the uniform runs, 64-87 hold bytes from 230 to 255, and 88-111 hold
    // arbitrary bytes. A block must fit inside its stretch, so k may not exceed kRun: at k = 17
    // the range passed to column() for a uniform run would be empty and its modulus 0.
    constexpr int kRun = 16, kBright = 64, kRandom = 88, kWidth = 112;
    const std::int32_t pitch = std::int32_t(kWidth * s.src);
    for (int n = 1; n <= kernels::kMaxBlockSide; ++n) {
        std::vector<std::uint8_t> src(std::size_t(pitch) * n);  // ends at the last pixel of the last row
        for (int r = 0; r < n; ++r)
            for (int x = 0; x < kWidth; ++x)
                for (std::uint32_t c = 0; c < s.src; ++c)
                    src[std::size_t(r) * pitch + x * s.src + c] = std::uint8_t(
                        x < kBright ? uniform[x / kRun] : x < kRandom ? 230 + random() % 26 : random());

        std::vector<std::uint32_t> counts;
        std::vector<int> columns;
        // Both ends are included, so from == to is valid and gives that one column.
        const auto column = [&](int from, int to) { return from + int(random() % std::uint32_t(to - from + 1)); };
        for (int k = 0; k <= kernels::kMaxBlockSide; ++k) {
            // The first start sets the block flush with the right edge, where its last row ends on
            // the last byte of src and a longer read would leave the buffer. For k = 0 that start
            // is column 112, one past the row, which works only because an empty block needs no
            // source byte.
            std::vector<int> starts{kWidth - k, column(kBright, kRandom - k), column(kBright, kRandom - k),
                                    column(kRandom, kWidth - k), column(kRandom, kWidth - k)};
            // One block inside each uniform run, where the exact mean is known and rounding loss
            // shows plainly. At k = 16 the run has exactly one possible start.
            for (int u = 0; u < 4; ++u) starts.push_back(column(u * kRun, (u + 1) * kRun - k));
            for (int start : starts) {
                counts.push_back(std::uint32_t(k));
                columns.push_back(start);
            }
        }
        // Shuffling indices keeps each width paired with its start column. The mixed order puts
        // unlike widths next to each other and moves every width to varying destination positions.
        std::vector<std::size_t> order(counts.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        std::vector<std::uint32_t> xCounts;
        std::vector<std::int32_t> xOffsets;
        for (std::size_t i : order) {
            xCounts.push_back(counts[i]);
            // The kernels take byte offsets, not columns: column 10 of a 24-bit source becomes 30.
            xOffsets.push_back(std::int32_t(columns[i] * s.src));
        }

        const std::uint32_t pixels = std::uint32_t(xCounts.size());
        std::vector<std::uint8_t> dst(2 * kGuard + pixels * s.dst, kPattern);
        dispatch(dst.data() + kGuard, src.data(), xOffsets.data(), xCounts.data(), pixels, pitch, std::uint32_t(n));
        for (std::uint32_t i = 0; i < pixels; ++i) {
            const int k = int(xCounts[i]);
            // The sums are taken from the same bytes the kernel read. For k = 0 they are all zero
            // and KernelPixel expects a zero pixel, fourth byte included.
            const auto sums = BlockSums(src.data() + xOffsets[i], pitch, s.src, n, k);
            const std::uint8_t* out = dst.data() + kGuard + i * s.dst;
            ASSERT_EQ(std::vector<std::uint8_t>(out, out + s.dst), KernelPixel(s.src, s.dst, sums, n, k))
                << "N " << n << " k " << k << " at column " << xOffsets[i] / std::int32_t(s.src);
        }
        for (std::size_t i = 0; i < kGuard; ++i) {
            ASSERT_EQ(dst[i], kPattern) << "N " << n;
            ASSERT_EQ(dst[dst.size() - 1 - i], kPattern) << "N " << n;
        }

        // No pixels, or a block height without a kernel: nothing is written.
        const std::vector<std::uint8_t> before = dst;
        dispatch(dst.data() + kGuard, src.data(), xOffsets.data(), xCounts.data(), 0, pitch, std::uint32_t(n));
        dispatch(dst.data() + kGuard, src.data(), xOffsets.data(), xCounts.data(), pixels, pitch, 0);
        // src holds n rows, so an unsupported height has to be turned away before the rows are
        // read, not merely before the write.
        dispatch(dst.data() + kGuard, src.data(), xOffsets.data(), xCounts.data(), pixels, pitch, 17);
        ASSERT_EQ(dst, before);
    }
}

// Rows of blocks k pixels wide side by side, as whole reductions by 2 and 3 give them: runs of every length
// up to the row's end (the source ends at its last pixel), each pixel against the documented division.
TEST_P(BoxKernels, BlocksSideBySideAverageAsAlone)
{
    const Series s = GetParam();
    const auto dispatch = DispatchOf(s);
    std::mt19937 random(s.src * 100 + s.dst);
    // Widths 1 and 4 are run beside 2 and 3, so a row of touching blocks is checked whether or not
    // its width has a special path.
    for (int k = 1; k <= 4; ++k) {
        for (int n = 1; n <= kernels::kMaxBlockSide; ++n) {
            for (std::uint32_t pixels = 1; pixels <= 12; ++pixels) {
                const int width = int(pixels) * k + 1;  // one column that no block covers
                const std::int32_t pitch = std::int32_t(width * s.src);
                std::vector<std::uint8_t> src(std::size_t(pitch) * n);
                for (std::uint8_t& byte : src) byte = std::uint8_t(random());
                // With k = 3 and 4 pixels the source is 13 columns wide. A start at 1 covers
                // columns 1-12 and ends on the last source byte, while a start at 0 leaves column
                // 12 spare.
                const std::int32_t first = std::int32_t(random() % 2);  // the runs start at column 0 or 1
                std::vector<std::int32_t> xOffsets;
                std::vector<std::uint32_t> xCounts(pixels, std::uint32_t(k));
                // Each block starts where the one before it ends: k = 2 from column 1 in a 24-bit
                // source gives the offsets 3, 9, 15.
                for (std::uint32_t i = 0; i < pixels; ++i) xOffsets.push_back((first + std::int32_t(i) * k) * std::int32_t(s.src));
                std::vector<std::uint8_t> dst(2 * kGuard + pixels * s.dst, kPattern);
                dispatch(dst.data() + kGuard, src.data(), xOffsets.data(), xCounts.data(), pixels, pitch, std::uint32_t(n));
                for (std::uint32_t i = 0; i < pixels; ++i) {
                    const auto sums = BlockSums(src.data() + xOffsets[i], pitch, s.src, n, k);
                    const std::uint8_t* out = dst.data() + kGuard + i * s.dst;
                    ASSERT_EQ(std::vector<std::uint8_t>(out, out + s.dst), KernelPixel(s.src, s.dst, sums, n, k))
                        << "N " << n << " k " << k << " pixel " << i << " of " << pixels;
                }
                for (std::size_t i = 0; i < kGuard; ++i) {
                    ASSERT_EQ(dst[i], kPattern);
                    ASSERT_EQ(dst[dst.size() - 1 - i], kPattern) << "N " << n << " k " << k << " pixels " << pixels;
                }
            }
        }
    }
}

// Four pairs of pixel sizes in two arithmetics make eight parameters, so the plain form has to
// meet the same expectations as the SIMD one.
std::vector<Series> EverySeries()
{
    std::vector<Series> all;
    for (RowArithmetic arithmetic : {RowArithmetic::Simd, RowArithmetic::Reference})
        for (std::uint32_t src : {3u, 4u})
            for (std::uint32_t dst : {3u, 4u}) all.push_back({src, dst, arithmetic});
    return all;
}

// Test names must be unique and alphanumeric, as in From24To32Simd. Without the arithmetic suffix
// the two forms of a series would collide.
INSTANTIATE_TEST_SUITE_P(FourSeries, BoxKernels, testing::ValuesIn(EverySeries()), [](const auto& info) {
    const Series& s = info.param;
    return "From" + std::to_string(s.src * 8) + "To" + std::to_string(s.dst * 8) +
           (s.arithmetic == RowArithmetic::Simd ? "Simd" : "Plain");
});

// Pins the reference rule itself to written-out values, since the kernel tests are only as good as
// that rule. For d = 5, s is 3 and 2^(3+p) / 5 is odd at p = 1, 4, 5, 8, 9 and 12, which gives the
// gaps 1, 3, 1, 3, 1, 3. Powers of two have no gaps and only shift.
TEST(BoxDivision, TheRuleGivesTheDocumentedGaps)
{
    struct Example {
        unsigned d;
        bool halve;
        std::vector<int> gaps;
        int endShift;
    };
    const Example examples[] = {
        {3, false, {2, 2, 2, 2, 2, 2}, 2}, {5, false, {1, 3, 1, 3, 1, 3}, 3}, {6, false, {2, 2, 2, 2, 2, 2}, 3},
        {7, false, {3, 3, 3, 3}, 3},       {9, false, {1, 1, 4, 1, 1}, 4},    {11, false, {2, 1, 1, 2, 4}, 4},
        {35, false, {1, 1, 2, 2}, 6},      {39, false, {1, 2, 3}, 6},         {56, false, {3, 3, 3}, 6},
        {112, false, {3, 3}, 7},           {192, true, {2, 2, 2}, 7},         {240, true, {4}, 7},
        {64, false, {}, 6},                {1, false, {}, 0},
    };
    for (const Example& e : examples) {
        const Division division = RuleDivision(e.d);
        std::vector<int> gaps;
        int previous = 0;
        // The exchange hands back the previous position and stores the current one, so absolute
        // positions become distances.
        for (int p : division.positions) gaps.push_back(p - std::exchange(previous, p));
        EXPECT_EQ(division.halve, e.halve) << e.d;
        EXPECT_EQ(gaps, e.gaps) << e.d;
        EXPECT_EQ(division.endShift, e.endShift) << e.d;
    }
}

// Both orders of the sides are visited because a plan depends on n and k, not just on their
// product: 5 x 7 and 7 x 5 both divide by 35 but use different gaps.
TEST(BoxDivision, EveryPieceFollowsTheRuleOrItsDocumentedDeparture)
{
    for (bool series32to32 : {false, true}) {
        for (int n = 1; n <= kernels::kMaxBlockSide; ++n) {
            for (int k = 1; k <= kernels::kMaxBlockSide; ++k) {
                const kernels::DivisionPlan plan = kernels::PiecePlan(n, k, series32to32);
                const Division expected = PieceDivision(n, k, series32to32);
                std::vector<int> positions;
                // The plan stores gaps and the reference stores positions, so the gaps are summed
                // up: 1, 1, 2, 1 becomes 1, 2, 4, 5.
                for (int i = 0, p = 0; i < plan.gapCount; ++i) positions.push_back(p += plan.gaps[i]);
                EXPECT_EQ(plan.halve, expected.halve) << n << " x " << k;
                EXPECT_EQ(positions, expected.positions) << n << " x " << k << (series32to32 ? " (32 to 32)" : "");
                EXPECT_EQ(plan.endShift, expected.endShift) << n << " x " << k;
            }
        }
    }
}

// One block of n rows and k pixels through a series' dispatcher.
std::vector<std::uint8_t> AverageOf(const Series& s, int n, int k, const std::vector<std::vector<std::uint8_t>>& pixels)
{
    // Rows are packed without padding, so pixel i of the list lies at i * src and the list reads
    // row by row. It may be shorter than n * k, leaving zero pixels, but never longer.
    const std::int32_t pitch = std::int32_t(k * s.src);
    std::vector<std::uint8_t> src(std::size_t(pitch) * n);
    for (std::size_t i = 0; i < pixels.size(); ++i) std::copy(pixels[i].begin(), pixels[i].end(), &src[i * s.src]);
    const std::int32_t offset = 0;
    const std::uint32_t count = std::uint32_t(k);
    std::vector<std::uint8_t> dst(s.dst);
    DispatchOf(s)(dst.data(), src.data(), &offset, &count, 1, pitch, std::uint32_t(n));
    return dst;
}

std::vector<std::vector<std::uint8_t>> Uniform(const Series& s, int n, int k, std::uint8_t value)
{
    return std::vector<std::vector<std::uint8_t>>(std::size_t(n * k), std::vector<std::uint8_t>(s.src, value));
}

TEST(BoxKernelExamples, AverageAsDocumented)
{
    const Series s24{3, 3}, s24to32{3, 4}, s32to24{4, 3}, s32{4, 4};
    EXPECT_EQ(AverageOf(s24, 2, 2, {{1, 2, 3}, {5, 6, 7}, {9, 10, 11}, {13, 14, 15}}),
              (std::vector<std::uint8_t>{7, 8, 9}));
    // The sum 60 becomes 60 + 15 + 3 = 78, and 78 >> 2 is 19 although the true mean is 20: each
    // shifted term drops its fraction.
    EXPECT_EQ(AverageOf(s24, 1, 3, {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}})[0], 19);
    EXPECT_EQ(AverageOf(s24to32, 1, 2, {{10, 20, 30}, {30, 40, 50}}), (std::vector<std::uint8_t>{20, 30, 40, 255}));
    // The fourth bytes of a 32-bit source do not show in a 24-bit pixel, and average like colours in a 32-bit one.
    const std::vector<std::vector<std::uint8_t>> square = {{0, 0, 0, 255}, {4, 8, 12, 255}, {8, 16, 24, 0}, {12, 24, 36, 0}};
    EXPECT_EQ(AverageOf(s32to24, 2, 2, square), (std::vector<std::uint8_t>{6, 12, 18}));
    // The fourth bytes add up to 510, and a quarter of that is cut from 127.5 to 127.
    EXPECT_EQ(AverageOf(s32, 2, 2, square), (std::vector<std::uint8_t>{6, 12, 18, 127}));
    // The 5 x 7 piece over-estimates and its 7 x 5 twin does not; the rule loses a little at most divisors.
    EXPECT_EQ(AverageOf(s32, 5, 7, Uniform(s32, 5, 7, 128)), (std::vector<std::uint8_t>(4, 129)));
    // The sum is 4480 both ways. Shifts 1, 2, 4, 5 give 8260 >> 6 = 129 for 5 x 7, and shifts 1,
    // 2, 4, 6 give 8190 >> 6 = 127 here.
    EXPECT_EQ(AverageOf(s32, 7, 5, Uniform(s32, 7, 5, 128)), (std::vector<std::uint8_t>(4, 127)));
    // Unclamped, this over-estimating piece would give 16453 >> 6 = 257, so the result depends on
    // saturation to 255.
    EXPECT_EQ(AverageOf(s24, 5, 7, Uniform(s24, 5, 7, 255)), (std::vector<std::uint8_t>(3, 255)));
    EXPECT_EQ(AverageOf(s24, 13, 13, Uniform(s24, 13, 13, 255)), (std::vector<std::uint8_t>(3, 253)));
    // 256 is a power of two, so the sum 65280 is only shifted by 8 and nothing is lost.
    EXPECT_EQ(AverageOf(s24, 16, 16, Uniform(s24, 16, 16, 255)), (std::vector<std::uint8_t>(3, 255)));
    // A 12 x 16 block whose blue bytes add up to 578: 2 through the rule of the 32 to 32 series, 3 elsewhere.
    for (const Series& series : {s24, s24to32, s32to24, s32}) {
        // Halving 578 gives 289. The rule adds 72, 18 and 4 to reach 383, and 383 >> 7 is 2. The
        // departure's extra shift by 8 adds 1 more, and 384 >> 7 is 3.
        auto block = Uniform(series, 12, 16, 0);
        block[0][0] = block[1][0] = 255;
        block[2][0] = 68;
        EXPECT_EQ(AverageOf(series, 12, 16, block)[0], series.src == 4 && series.dst == 4 ? 2 : 3) << series.src;
    }
}

}  // namespace
