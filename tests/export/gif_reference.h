// A plain, step-by-step GIF picture encoder for the tests: the tuned dithering and LZW of the writer
// must produce exactly its bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace encodrixtest::gifreference {

// Palette indices of a bottom-up 24-bit DIB (blue, green, red; rows padded to four bytes), top row first.
std::vector<std::uint8_t> Dither(const std::uint8_t* pixels, int width, int height);

// The image data of the indices: minimum code size, sub-blocks and the closing 0 byte.
std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& indices);

}  // namespace encodrixtest::gifreference
