// The SIMD forms of the runs kernels against their plain form, bit for bit: runs of every length up to a
// few steps and one long run, blocks 2 and 3 wide, 1 to 16 rows, starting at every byte offset of a
// 16-byte line, in sources that end at the run's last byte; the bytes around each run stay as they were.
#include "scaler/kernels/box_row.h"
#include "scaler/kernels/box_series.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace kernels = scaler::kernels;
using kernels::RunsForm;

struct Case {
    RunsForm form;
    std::uint32_t dstBytes;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << (c.form == RunsForm::Avx2 ? "avx2" : "ssse3") << " to " << c.dstBytes * 8;
}

kernels::RunsKernelFn KernelOf(RunsForm form, std::uint32_t dstBytes, std::uint32_t n, std::uint32_t k)
{
    return dstBytes == 3 ? kernels::RunsKernelOf<kernels::Box24to24>(form, n, k)
                         : kernels::RunsKernelOf<kernels::Box24to32>(form, n, k);
}

bool Supported(RunsForm form)
{
    __builtin_cpu_init();
    return form == RunsForm::Avx2 ? __builtin_cpu_supports("avx2") : __builtin_cpu_supports("ssse3");
}

class BoxRuns : public testing::TestWithParam<Case> {};

TEST_P(BoxRuns, EqualThePlainFormBitForBit)
{
    const Case c = GetParam();
    if (!Supported(c.form)) GTEST_SKIP() << "the processor lacks this form";
    constexpr std::size_t kGuard = 8;
    std::mt19937 random(c.dstBytes * 7 + std::uint32_t(c.form));
    std::vector<std::uint32_t> counts;
    for (std::uint32_t count = 1; count <= 26; ++count) counts.push_back(count);
    counts.push_back(203);
    for (std::uint32_t k : {2u, 3u}) {
        for (std::uint32_t n = 1; n <= 16; ++n) {
            const auto simd = KernelOf(c.form, c.dstBytes, n, k);
            const auto plain = KernelOf(RunsForm::Plain, c.dstBytes, n, k);
            for (std::uint32_t count : counts) {
                const std::uint32_t firstColumn = std::uint32_t(random() % 16);  // every offset mod 16 in turn
                const std::uint32_t spare = std::uint32_t(random() % 2);         // columns after the run
                const std::int32_t pitch = std::int32_t(3 * (firstColumn + count * k + spare));
                // The last row ends at the run's last byte, or at the spare column after it.
                std::vector<std::uint8_t> src(std::size_t(pitch) * n);
                // Bright, dark or random bytes, so sums reach the top of their lanes.
                const int tone = int(random() % 3);
                for (std::uint8_t& byte : src)
                    byte = tone == 0 ? std::uint8_t(250 + random() % 6) : tone == 1 ? std::uint8_t(random() % 4)
                                                                                    : std::uint8_t(random());
                const std::uint8_t* block = src.data() + 3 * firstColumn;
                const std::size_t dstSize = 2 * kGuard + std::size_t(count) * c.dstBytes;
                std::vector<std::uint8_t> expected(dstSize), got(dstSize);
                for (std::size_t i = 0; i < dstSize; ++i) expected[i] = got[i] = std::uint8_t(random());
                plain(expected.data() + kGuard, block, count, pitch);
                simd(got.data() + kGuard, block, count, pitch);
                ASSERT_EQ(got, expected) << "k " << k << " n " << n << " count " << count << " from column "
                                         << firstColumn;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, BoxRuns,
                         testing::Values(Case{RunsForm::Ssse3, 3}, Case{RunsForm::Ssse3, 4}, Case{RunsForm::Avx2, 3},
                                         Case{RunsForm::Avx2, 4}),
                         [](const auto& info) {
                             return std::string(info.param.form == RunsForm::Avx2 ? "Avx2" : "Ssse3") + "To" +
                                    std::to_string(info.param.dstBytes * 8);
                         });

// The runs a row's x tables hold: only blocks 2 or 3 wide side by side, at least a step of the widest form.
TEST(BlockRuns, AreTheStretchesOfEqualBlocksSideBySide)
{
    std::vector<std::uint32_t> counts;
    std::vector<std::int32_t> offsets;
    std::int32_t column = 1;
    const auto add = [&](std::uint32_t k, std::uint32_t pixels, std::int32_t gap = 0) {
        for (std::uint32_t i = 0; i < pixels; ++i, column += std::int32_t(k)) {
            counts.push_back(k);
            offsets.push_back(3 * column);
        }
        column += gap;
    };
    add(2, 9);      // pixels 0-8: a run
    add(3, 7, 1);   // 9-15: too short, then a column skipped
    add(3, 8, 1);   // 16-23: a run, then a column skipped
    add(3, 10);     // 24-33: a run of its own
    add(4, 12);     // 34-45: too wide
    add(0, 3);      // 46-48: empty blocks
    add(2, 8);      // 49-56: a run to the row's end
    const auto runs = kernels::FindBlockRuns24(offsets.data(), counts.data(), std::uint32_t(counts.size()));
    ASSERT_EQ(runs.size(), 4u);
    const std::uint32_t expected[][3] = {{0, 9, 2}, {16, 8, 3}, {24, 10, 3}, {49, 8, 2}};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].first, expected[i][0]) << i;
        EXPECT_EQ(runs[i].count, expected[i][1]) << i;
        EXPECT_EQ(std::uint32_t(runs[i].width), expected[i][2]) << i;
    }
}

}  // namespace
