// Packed DIBs (a BITMAPINFOHEADER, its colour table or masks, then the pixel rows) checked against
// the length of the buffer that holds them.
#pragma once

#include "platform/win/types.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace win {

// Bytes per row: rows are padded to a multiple of four bytes.
constexpr std::size_t DibRowStride(std::int64_t width, unsigned bitCount)
{
    return static_cast<std::size_t>(((width * bitCount + 31) / 32) * 4);
}

// The layout of one packed DIB, worked out from its header and checked against its buffer.
struct DibLayout {
    const BITMAPINFOHEADER* header = nullptr;
    int width = 0;
    int height = 0;          // always positive
    bool topDown = false;    // biHeight was negative
    unsigned bitCount = 0;
    std::size_t colorEntries = 0;   // RGBQUAD entries of the colour table
    std::size_t maskBytes = 0;      // 12 for BI_BITFIELDS with a 40-byte header
    std::size_t stride = 0;
    std::size_t pixelOffset = 0;    // from the start of the header
    std::size_t imageBytes = 0;     // stride * height

    const RGBQUAD* colorTable() const;
    const std::uint32_t* masks() const;  // red, green, blue; null unless BI_BITFIELDS
    const std::uint8_t* pixels() const;
    // Row y counted from the top of the picture, whatever the DIB's row order.
    const std::uint8_t* row(int y) const;
};

// The layout of the packed DIB at `data`, or nothing when the header is malformed, the format is
// not an uncompressed (or bit-field) 1, 4, 8, 16, 24 or 32 bits per pixel, or the pixels do not fit
// in `length` bytes. A header's own biSizeImage is never trusted.
std::optional<DibLayout> InspectPackedDib(const void* data, std::size_t length);

// Bytes of a packed DIB of the given format, header and colour table included.
std::size_t PackedDibSize(int width, int height, unsigned bitCount);

}  // namespace win
