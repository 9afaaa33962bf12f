// Blending rows of 24-bit or 32-bit pixels: out = base + floor((overlay - base) * weight / 256) per
// byte, with the weight constant or taken per pixel from an 8-bit plane.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pixelmap {

struct MixRow {
    std::uint8_t* out;
    const std::uint8_t* base;
    const std::uint8_t* overlay;
    const std::uint8_t* weights;  // one weight per pixel, or null for `weight`
    std::uint8_t weight;
    int outSize;  // 3 or 4 bytes a pixel
    int inSize;   // 3 or 4, for base and overlay alike
};

// One row of `width` pixels. A 4-byte output from 3-byte inputs gets 0xFF as its fourth byte.
void MixRowSse2(const MixRow& row, std::uint32_t width);
namespace reference {
void MixRow(const pixelmap::MixRow& row, std::uint32_t width);
}

}  // namespace pixelmap
