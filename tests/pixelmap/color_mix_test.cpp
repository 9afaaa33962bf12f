/*
 * Mixes random rows with the SSE2 row function and with the reference one and expects identical
 * bytes, for 3- and 4-byte pixels on either side, with one weight for the row or one per pixel.
 */
#include "pixelmap/color_mix.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(ColorMix, FastRowsMatchThePlainOnes)
{
    std::mt19937 random(9);
    for (int outSize : {3, 4})
        for (int inSize : {3, 4})
            for (bool perPixel : {false, true})
                for (int round = 0; round < 20; ++round) {
                    const std::uint32_t width = 1 + random() % 40;
                    // Inputs end exactly at their row: a 3-byte row is read no further.
                    std::vector<std::uint8_t> base(width * inSize), overlay(width * inSize), weights(width);
                    for (auto* v : {&base, &overlay, &weights})
                        for (auto& b : *v) b = std::uint8_t(random());
                    // The extra byte holds 0xEE to catch a write past the row. Both buffers start
                    // alike, so a byte that just one function writes also shows up.
                    std::vector<std::uint8_t> fast(width * outSize + 1, 0xEE), plain(width * outSize + 1, 0xEE);
                    pixelmap::MixRow row{fast.data(), base.data(), overlay.data(), perPixel ? weights.data() : nullptr,
                                         std::uint8_t(random()), outSize, inSize};
                    pixelmap::MixRowSse2(row, width);
                    // Only the output changes, so both functions get the same randomly drawn row
                    // weight.
                    row.out = plain.data();
                    pixelmap::reference::MixRow(row, width);
                    EXPECT_EQ(fast, plain) << outSize << inSize << perPixel << width;
                    EXPECT_EQ(fast.back(), 0xEE);
                }
}
