// The pieces of a GIF89a image: the fixed 216-colour palette, Floyd-Steinberg dithering into it and
// the GIF variant of LZW with its sub-block packing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace encodrix::gif {

// Red, green, blue of palette entry i: the 6 x 6 x 6 cube for i < 216, black above.
std::array<std::uint8_t, 3> PaletteColour(int index);
// The level 0..5 of one channel value (any int: out-of-range values fall into 0 or 5).
int Level(int value);

// Dithers a bottom-up 24-bit DIB (blue, green, red; rows padded to four bytes) into palette indices,
// returned top row first, width x height.
std::vector<std::uint8_t> DitherBottomUpBgr(const std::uint8_t* pixels, int width, int height);

// The image data of one picture: the minimum code size 8, sub-blocks of at most 255 bytes and the
// closing 0 byte.
std::vector<std::uint8_t> CompressImage(const std::vector<std::uint8_t>& indices);

}  // namespace encodrix::gif
