/*
 * Works out where the parts of a packed DIB lie and makes sure they fit the buffer.
 * InspectPackedDib fills a DibLayout from the header and refuses what it cannot describe; the
 * accessors then do pointer arithmetic from the header with no further range checks. The layout
 * points into the caller's buffer, so the buffer must outlive it.
 */
#include "platform/win/dib.h"

#include <cstring>
#include <limits>

namespace win {

const RGBQUAD* DibLayout::colorTable() const
{
    if (!colorEntries) return nullptr;
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(header) + header->biSize + maskBytes);
}

const std::uint32_t* DibLayout::masks() const
{
    if (header->biCompression != BI_BITFIELDS) return nullptr;
    // With a 40-byte header the masks follow it; larger headers (52 bytes and up) hold them at the
    // same offset.
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(header) + 40);
}

const std::uint8_t* DibLayout::pixels() const
{
    return reinterpret_cast<const std::uint8_t*>(header) + pixelOffset;
}

const std::uint8_t* DibLayout::row(int y) const
{
    // A bottom-up DIB stores the last picture row first: with a height of 10, row 0 is stored row
    // 9.
    const int stored = topDown ? y : height - 1 - y;
    return pixels() + static_cast<std::size_t>(stored) * stride;
}

std::optional<DibLayout> InspectPackedDib(const void* data, std::size_t length)
{
    if (!data || length < sizeof(BITMAPINFOHEADER)) return std::nullopt;
    DibLayout d;
    d.header = static_cast<const BITMAPINFOHEADER*>(data);
    const BITMAPINFOHEADER& h = *d.header;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > length) return std::nullopt;
    // The lowest LONG has no positive counterpart, so negating it for a top-down DIB would
    // overflow.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min()) return std::nullopt;
    if (h.biPlanes != 1) return std::nullopt;
    switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return std::nullopt;
    }
    if (h.biCompression == BI_BITFIELDS) {
        if (h.biBitCount != 16 && h.biBitCount != 32) return std::nullopt;
        // The masks follow a 40-byte header; a larger one must hold them itself (bytes 40 to 51).
        if (h.biSize == sizeof(BITMAPINFOHEADER)) d.maskBytes = 12;
        else if (h.biSize < sizeof(BITMAPINFOHEADER) + 12) return std::nullopt;
    } else if (h.biCompression != BI_RGB) {
        return std::nullopt;
    }
    d.width = h.biWidth;
    d.topDown = h.biHeight < 0;
    d.height = d.topDown ? -h.biHeight : h.biHeight;
    d.bitCount = h.biBitCount;
    if (h.biBitCount <= 8) {
        const std::size_t maxEntries = std::size_t{1} << h.biBitCount;
        // A biClrUsed of 0 means a full table, 16 entries at 4 bits; a table larger than the
        // pixels can index is refused.
        d.colorEntries = h.biClrUsed ? h.biClrUsed : maxEntries;
        if (d.colorEntries > maxEntries) return std::nullopt;
    } else if (h.biClrUsed > 256) {
        return std::nullopt;
    } else {
        d.colorEntries = h.biClrUsed;  // an optional table that precedes the pixels
    }
    d.stride = DibRowStride(d.width, d.bitCount);
    d.pixelOffset = h.biSize + d.maskBytes + d.colorEntries * sizeof(RGBQUAD);
    const auto rows = static_cast<std::uint64_t>(d.height);
    // Tested by division, since the product itself could wrap and then pass the length check.
    if (rows && d.stride > std::numeric_limits<std::size_t>::max() / rows) return std::nullopt;
    d.imageBytes = d.stride * rows;
    // The first comparison keeps length - pixelOffset from wrapping below zero.
    if (d.pixelOffset > length || d.imageBytes > length - d.pixelOffset) return std::nullopt;
    return d;
}

// A 10 by 5 picture at 24 bits has no table and a stride of 32, so it takes 40 + 5 * 32 = 200
// bytes.
std::size_t PackedDibSize(int width, int height, unsigned bitCount)
{
    const std::size_t table = bitCount <= 8 ? (std::size_t{1} << bitCount) * sizeof(RGBQUAD) : 0;
    return sizeof(BITMAPINFOHEADER) + table + DibRowStride(width, bitCount) * static_cast<std::size_t>(height < 0 ? -height : height);
}

}  // namespace win
