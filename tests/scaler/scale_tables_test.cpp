// The scale tables of one axis: offsets, weights and band limits for every mode.
#include "scaler/scale_tables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using scaler::BuildScaleTables;

namespace {

// Filled in before a call so that an entry the builder skips, or must not touch, can be told from
// a written one.
constexpr std::uint32_t kUnwritten = 0xDEADBEEF;

struct TableCase {
    const char* name;
    std::int32_t mode;
    std::uint32_t srcSize;
    std::uint32_t n;
    // Distance between neighbouring source samples in the offset table: at step 2, sample 3 has
    // offset 6.
    std::int32_t step;
    double offset;
    double scale;
    std::vector<std::int32_t> offsets;
    std::vector<std::uint32_t> weights;  // empty: not written (mode 0)
    // The middle band runs from lead up to but not including trail. In the case enlarging by 4,
    // entry 0 leads, 1 to 13 are the middle, and 14 and 15 trail.
    std::uint32_t lead;
    std::uint32_t trail;
};

// Copies one weight into all four bytes, one per lane; v must not exceed 255. Rep(64) is
// 0x40404040.
constexpr std::uint32_t Rep(std::uint32_t v) { return v * 0x01010101u; }
constexpr std::uint32_t kEdge = 0xFFFFFFFFu;

// In modes 1 and 2 entry i lies at (i + 0.5) * scale + offset - 0.5, and inside the source its
// weight is the fraction times 255, rounded: at scale 0.5, entry 1 lies at 0.25 and 63.75 becomes
// 64. Boxes start at i * scale + offset; the low 16 bits of their weight count source samples and
// the bits above hold the background share, so 0x00FF0000 means no samples and all background. In
// mode 5 each entry keeps the parity of its source row: 0, 1, 4, 5, 8.
const TableCase kCases[] = {
    {"nearest, shrinking by 2", 0, 4, 2, 1, 0.0, 2.0, {1, 3}, {}, 0, 1},
    // Positions -0.25, 0.25, ..., 3.25: index 0 is a middle entry with weight 0 (a position in (-1, 0)).
    {"interpolation, enlarging by 2", 1, 4, 8, 2, 0.0, 0.5,
     {0, 0, 0, 2, 2, 4, 4, 6}, {0, Rep(64), Rep(191), Rep(64), Rep(191), Rep(64), Rep(191), kEdge}, 0, 7},
    // A 24-bit row keeps the last two samples out of the middle band.
    {"interpolation of a 24-bit row", 1, 4, 8, 3, 0.0, 0.5,
     {0, 0, 0, 3, 3, 9, 9, 9}, {0, Rep(64), Rep(191), Rep(64), Rep(191), kEdge, kEdge, kEdge}, 0, 5},
    {"interpolation, enlarging by 4", 1, 4, 16, 1, 0.0, 0.25,
     {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3},
     {kEdge, 0, Rep(32), Rep(96), Rep(159), Rep(223), Rep(32), Rep(96), Rep(159), Rep(223), Rep(32), Rep(96),
      Rep(159), Rep(223), kEdge, kEdge},
     1, 14},
    {"a position a hair below a sample snaps onto it", 1, 8, 1, 1, 2.9999999999, 1.0, {3}, {0}, 0, 1},
    {"fading edges, enlarging by 2", 2, 4, 8, 2, 0.0, 0.5,
     {0, 0, 0, 2, 2, 4, 4, 6}, {Rep(128), Rep(64), Rep(191), Rep(64), Rep(191), Rep(64), Rep(191), Rep(128)}, 1, 7},
    {"fading edges beyond a whole destination pixel", 2, 4, 1, 1, -2.0, 1.0, {0}, {0}, 1, 1},
    {"box counts, the last ending at the source end", 3, 10, 3, 1, 0.0, 10.0 / 3, {0, 3, 6}, {3, 3, 4}, 0, 2},
    // [-1.5, 2.5) covers 2.5 of 4 source pixels: background share 255 - 159.
    {"box with a leading partial edge", 4, 100, 1, 1, -1.5, 4.0, {0}, {96u << 16 | 2}, 1, 1},
    {"box whose start snaps onto sample 0", 4, 100, 1, 1, -1.0, 4.0, {0}, {3}, 0, 1},
    {"box from before the source start past its end", 3, 3, 1, 1, -1.5, 10.0, {0}, {3}, 1, 1},
    {"box with a trailing partial edge", 4, 10, 1, 1, 8.5, 4.0, {8}, {158u << 16 | 2}, 0, 0},
    {"box wholly outside the source", 4, 10, 2, 1, -9.0, 4.0, {0, 0}, {0x00FF0000, 0x00FF0000}, 2, 2},
    // Five destination rows of ten: pairs of field rows 0 and 2, and the fifth row on the even field of the
    // third pair, so no entry is left unwritten.
    {"field rows with an odd destination size", 5, 10, 5, 100, 0.0, 2.0,
     {0, 100, 400, 500, 800}, {Rep(128), Rep(128), Rep(128), Rep(128), Rep(64)}, 0, 4},
    {"field rows enlarged", 5, 4, 8, 10, 0.0, 0.5,
     {0, 10, 0, 10, 0, 10, 20, 30}, {0, 0, Rep(64), Rep(64), Rep(191), Rep(191), Rep(128), Rep(128)}, 0, 6},
    {"coverage variant", 6, 10, 4, 1, 0.0, 4.0, {0, 4, 8, 9}, {5, 5, 127u << 16 | 2, 0x00FF0000}, 0, 2},
};

void PrintTo(const TableCase& c, std::ostream* out) { *out << c.name; }

class ScaleTables : public testing::TestWithParam<TableCase> {};

TEST_P(ScaleTables, GiveTheOffsetsWeightsAndBandsOfTheMapping)
{
    const TableCase& c = GetParam();
    // One entry more than n, to show a write past the end of the weights.
    std::vector<std::uint32_t> weights(c.n + 1, kUnwritten);
    std::vector<std::int32_t> offsets(c.n + 1, std::int32_t(kUnwritten));
    std::uint32_t lead = kUnwritten;
    std::uint32_t trail = kUnwritten;
    BuildScaleTables(c.n, c.srcSize, weights.data(), offsets.data(), c.step, c.offset, c.scale, &lead, &trail,
                     c.mode);
    // Entry n of the offsets is dropped without a check; only the extra entry of the weights is
    // held to stay unwritten.
    offsets.pop_back();
    EXPECT_EQ(offsets, c.offsets);
    // Mode 0 has no weights, so the array must come back as it went in, extra entry included.
    if (c.weights.empty()) {
        EXPECT_EQ(weights, std::vector<std::uint32_t>(c.n + 1, kUnwritten));
    } else {
        EXPECT_EQ(weights.back(), kUnwritten);
        weights.pop_back();
        EXPECT_EQ(weights, c.weights);
    }
    EXPECT_EQ(lead, c.lead);
    EXPECT_EQ(trail, c.trail);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScaleTables, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest allows only letters, digits and underscores in a name, so "nearest, shrinking by
    // 2" becomes nearest__shrinking_by_2; case names must still differ after this. The cast is
    // needed because isalnum is undefined for a negative char.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(ScaleTablesOutsideTheModes, WriteNothing)
{
    // The nearest values on either side of the valid modes 0 to 6.
    for (std::int32_t mode : {7, -1}) {
        std::uint32_t weights[2] = {kUnwritten, kUnwritten};
        std::int32_t offsets[2] = {1, 1};
        std::uint32_t lead = kUnwritten;
        std::uint32_t trail = kUnwritten;
        BuildScaleTables(2, 4, weights, offsets, 1, 0.0, 2.0, &lead, &trail, mode);
        EXPECT_EQ(weights[0], kUnwritten);
        EXPECT_EQ(offsets[1], 1);
        EXPECT_EQ(lead, kUnwritten);
        EXPECT_EQ(trail, kUnwritten);
    }
}

}  // namespace
