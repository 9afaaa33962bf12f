// Every format-pair driver, with its row work on SSE2 lanes, against the same driver on the plain
// reference arithmetic: random sizes, pitches of both signs, mappings of every kind, every mode. The
// destinations have guard bytes and padded rows that must come through untouched; the sources end at the
// end of their allocation.
#include "tests/scaler/test_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

using namespace scalertest;

namespace {

struct FormatPair {
    std::int32_t src;
    std::int32_t dst;
};

void PrintTo(const FormatPair& pair, std::ostream* out) { *out << pair.src << " to " << pair.dst; }

// GoogleTest refuses repeated names, so a pair may stand only once in AllPairs.
std::string PairName(const testing::TestParamInfo<FormatPair>& info)
{
    return "From" + std::to_string(info.param.src) + "To" + std::to_string(info.param.dst);
}

class DriverAgainstReference : public testing::TestWithParam<FormatPair> {};

// The trial number, not the random stream, picks the kind, so every six trials bring three fits,
// one free mapping, one mirrored and one hostile.
Mapping RandomMapping(std::mt19937& random, const TestImage& dst, const TestImage& src, int trial)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::uniform_real_distribution<double> offset(-3.0, 3.0);
    std::uniform_real_distribution<double> scale(0.1, 4.0);
    switch (trial % 6) {
    case 0:
    case 1:
    case 2: return Fit(dst, src);
    case 3: return {offset(random), scale(random), offset(random), scale(random)};
    // Starts at the far end of the source and walks backwards: 70 columns into 35 give a scale of
    // -2. The vertical step is random and may run off the source.
    case 4: return {double(src.width), -double(src.width) / dst.width, double(src.height), -scale(random)};
    default: {
        // The indexes advance at different rates to mix the bad values: trial 5 gives nan, inf,
        // inf and trial 11 gives inf, -inf, 1e300. Only offsetY stays small and finite.
        const double hostile[] = {nan, inf, -inf, 1e300, -1e300};
        return {hostile[trial % 5], hostile[(trial / 5) % 5], offset(random), hostile[(trial / 3) % 5]};
    }
    }
}

TEST_P(DriverAgainstReference, SimdRowsMatchTheReferenceBitForBit)
{
    const FormatPair pair = GetParam();
    // Each dst is below 131, so no two pairs share a seed; 2 to 102 gives 364.
    std::mt19937 random(std::uint32_t(pair.src * 131 + pair.dst));
    std::uniform_int_distribution<std::uint32_t> size(1, 70);
    std::uniform_int_distribution<std::uint32_t> padding(0, 6);
    const std::uint32_t background = random();
    // 5 and 6 have no common factor, so within 60 trials the kept width meets each of the six
    // mapping cases twice.
    for (int trial = 0; trial < 60; ++trial) {
        TestImage src(pair.src, size(random), size(random), padding(random), random() & 1, 0);
        src.FillRandom(random);
        // Every fifth trial keeps the width: the purely vertical paths.
        const std::uint32_t dstWidth = trial % 5 == 0 ? src.width : size(random);
        const std::uint32_t dstHeight = size(random);
        // Padding and direction are drawn once for both destinations, since the comparison below
        // covers whole buffers and needs equal layouts.
        const std::uint32_t dstPadding = padding(random);
        const bool dstBottomUp = random() & 1;
        TestImage simd(pair.dst, dstWidth, dstHeight, dstPadding, dstBottomUp);
        TestImage reference(pair.dst, dstWidth, dstHeight, dstPadding, dstBottomUp);
        const Mapping mapping = RandomMapping(random, simd, src, trial);
        for (std::int32_t mode = 0; mode <= 6; ++mode) {
            SCOPED_TRACE(testing::Message() << "trial " << trial << " mode " << mode << ", " << src.width << "x"
                                            << src.height << " to " << dstWidth << "x" << dstHeight << ", map "
                                            << mapping.offsetX << " " << mapping.scaleX << " " << mapping.offsetY
                                            << " " << mapping.scaleY);
            Scale(simd, src, mode, mapping, &background, scaler::RowArithmetic::Simd);
            Scale(reference, src, mode, mapping, &background, scaler::RowArithmetic::Reference);
            ASSERT_EQ(simd.bytes, reference.bytes);
            // One check serves both images: their bytes are already known to be equal and their
            // layouts are the same.
            ASSERT_TRUE(simd.OutsideUntouched());
        }
    }
}

std::vector<FormatPair> AllPairs()
{
    // The plane format pairs only with itself; the four colour formats give sixteen more, the
    // seventeen of the suite name.
    std::vector<FormatPair> pairs{{1, 1}};
    for (std::int32_t src : {2, 102, 3, 4})
        for (std::int32_t dst : {2, 102, 3, 4}) pairs.push_back({src, dst});
    return pairs;
}

INSTANTIATE_TEST_SUITE_P(AllSeventeen, DriverAgainstReference, testing::ValuesIn(AllPairs()), PairName);

}  // namespace
