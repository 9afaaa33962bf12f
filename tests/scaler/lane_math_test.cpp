// The lane arithmetic that all row work of the colour drivers runs on, and the pixel formats' lanes.
#include "scaler/lane_math.h"
#include "scaler/pixel_formats.h"

#include <gtest/gtest.h>

using scaler::ReferenceLanes;
using scaler::SimdLanes;

namespace {

// Puts b0 in the lowest byte. Each value must lie in 0 to 255: a larger or negative one would
// spill into the lanes above it.
std::uint32_t Word(int b0, int b1, int b2, int b3)
{
    return std::uint32_t(b0) | std::uint32_t(b1) << 8 | std::uint32_t(b2) << 16 | std::uint32_t(b3) << 24;
}

template <class L>
std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w)
{
    return L::Store(L::Lerp(L::Load(a), L::Load(b), L::Load(w)));
}

TEST(LaneMath, ReferenceLerpMovesTheWeightsShareOfTheWayRoundedDown)
{
    struct Case {
        int a, b, w, result;
    };
    // The result is a + (b - a) * w / 256, floored: 0 to 255 at weight 255 is 65025 / 256, so 254.
    // The falling cases pin the rounding: 255 to 0 at 128 is 127.5 and gives 127, where truncating
    // the step alone would give 128.
    const Case cases[] = {{0, 255, 255, 254}, {255, 0, 255, 0}, {255, 0, 128, 127},
                          {10, 10, 77, 10},   {0, 200, 128, 100}, {0, 200, 64, 50}};
    for (const Case& c : cases)
        EXPECT_EQ(Lerp<ReferenceLanes>(Word(c.a, 0, 0, 0), Word(c.b, 0, 0, 0), Word(c.w, 0, 0, 0)), Word(c.result, 0, 0, 0))
            << c.a << " " << c.b << " " << c.w;
    // Each lane takes the weight in its own byte.
    EXPECT_EQ(Lerp<ReferenceLanes>(Word(0, 0, 0, 0), Word(255, 255, 255, 255), Word(0, 128, 255, 64)),
              Word(0, 127, 254, 63));
}

TEST(LaneMath, SimdLerpAndShareEqualTheReferenceForEveryInput)
{
    for (std::uint32_t a = 0; a < 256; ++a) {
        for (std::uint32_t b = 0; b < 256; ++b) {
            const std::uint32_t from = Word(a, b, 255 - a, a ^ b);
            const std::uint32_t to = Word(b, a, a ^ b, 255 - b);
            // Each lane sees a quarter of the weights, but in each one from and to run through all
            // 65536 pairs as a and b do, so together the lanes cover every pair at every weight.
            for (std::uint32_t w = 0; w < 256; w += 4) {
                const std::uint32_t weights = Word(w, w + 1, w + 2, w + 3);
                ASSERT_EQ(Lerp<SimdLanes>(from, to, weights), Lerp<ReferenceLanes>(from, to, weights));
            }
            const std::uint32_t shares = Word(a, b, 255 - a, 255 - b);
            ASSERT_EQ(SimdLanes::Store(SimdLanes::Share(SimdLanes::Load(shares), SimdLanes::Load(to))),
                      ReferenceLanes::Store(ReferenceLanes::Share(ReferenceLanes::Load(shares), ReferenceLanes::Load(to))));
        }
    }
}

TEST(PixelFormats, SixteenBitChannelsSitAtTheTopOfTheirLanes)
{
    const std::uint8_t white555[] = {0xFF, 0x7F};
    const std::uint8_t white565[] = {0xFF, 0xFF};
    // Five set bits read as 31 << 3 = 248, the six of green in 565 as 63 << 2 = 252.
    EXPECT_EQ(scaler::Rgb555::Read(white555), Word(248, 248, 248, 0));
    EXPECT_EQ(scaler::Rgb565::Read(white565), Word(248, 252, 248, 0));
    std::uint8_t out[2] = {};
    scaler::Rgb555::Write(out, Word(248, 248, 248, 0));
    EXPECT_EQ(out[0] | out[1] << 8, 0x7FFF);
    // Only the top bits of a lane are kept, so 255 packs to 31 just as 248 does; the fourth lane
    // has no place in the pixel.
    scaler::Rgb565::Write(out, Word(255, 255, 255, 255));
    EXPECT_EQ(out[0] | out[1] << 8, 0xFFFF);
}

}  // namespace
