/*
 * Turns packed DIBs into QImage pictures and back, and wraps a DIB as a BMP file. DibToImage picks
 * one of three paths by pixel format: unpacking palette indexes, copying rows whole, or pulling
 * channels out with bit masks. All three read through DibLayout::row, which hides the DIB's row
 * order, and rely on a layout whose sizes were already checked. The results hold their own copy of
 * the pixels.
 */
#include "platform/win/dib_image.h"

#include <bit>
#include <cstring>

namespace win {
namespace {

// Scales a field of `mask` in `pixel` to 0..255.
std::uint8_t maskedChannel(std::uint32_t pixel, std::uint32_t mask)
{
    // A zero mask means the channel is absent, and it must not reach the division below.
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t maxValue = mask >> shift;
    // With mask 0x7C00 the shift is 10 and the maximum 31, so a field of 16 gives 16 * 255 / 31 =
    // 131 and a field of 31 gives 255.
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255u / maxValue);
}

QImage paletteImage(const DibLayout& dib)
{
    QImage image(dib.width, dib.height, QImage::Format_Indexed8);
    QVector<QRgb> table(static_cast<int>(dib.colorEntries));
    const RGBQUAD* colors = dib.colorTable();
    for (int i = 0; i < table.size(); ++i)
        table[i] = qRgb(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue);
    image.setColorTable(table);
    const unsigned bits = dib.bitCount;
    const unsigned perByte = 8 / bits;
    const unsigned valueMask = (1u << bits) - 1;
    for (int y = 0; y < dib.height; ++y) {
        const std::uint8_t* src = dib.row(y);
        uchar* dst = image.scanLine(y);
        for (int x = 0; x < dib.width; ++x) {
            const unsigned byte = src[x / perByte];
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1
            // by 0; at 1 bit, x = 10 reads byte 1 shifted by 5.
            const unsigned shift = 8 - bits * (x % perByte + 1);
            unsigned index = (byte >> shift) & valueMask;
            if (index >= dib.colorEntries) index = 0;  // an index past the table shows its first colour
            dst[x] = static_cast<uchar>(index);
        }
    }
    return image;
}

QImage maskedImage(const DibLayout& dib)
{
    std::uint32_t red = 0x7C00, green = 0x03E0, blue = 0x001F;  // 16-bit BI_RGB is 5-5-5
    if (dib.bitCount == 32) red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF;
    if (const std::uint32_t* m = dib.masks()) red = m[0], green = m[1], blue = m[2];
    const unsigned bytes = dib.bitCount / 8;
    QImage image(dib.width, dib.height, QImage::Format_RGB32);
    for (int y = 0; y < dib.height; ++y) {
        const std::uint8_t* src = dib.row(y);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < dib.width; ++x) {
            std::uint32_t p = 0;
            // Copied bytewise because a pixel need not be aligned for a wider read; p starts at
            // zero so that the upper half stays clear for a 16-bit pixel.
            std::memcpy(&p, src + x * bytes, bytes);
            dst[x] = qRgb(maskedChannel(p, red), maskedChannel(p, green), maskedChannel(p, blue));
        }
    }
    return image;
}

// Goes row by row because the two sides can differ in row order; rowBytes leaves the padding out.
// The format must have the same byte order as the DIB.
QImage copiedRows(const DibLayout& dib, QImage::Format format, std::size_t rowBytes)
{
    QImage image(dib.width, dib.height, format);
    for (int y = 0; y < dib.height; ++y) std::memcpy(image.scanLine(y), dib.row(y), rowBytes);
    return image;
}

}  // namespace

QImage DibToImage(const DibLayout& dib)
{
    if (dib.bitCount <= 8) return paletteImage(dib);
    if (dib.bitCount == 24) return copiedRows(dib, QImage::Format_BGR888, std::size_t(dib.width) * 3);
    // With masks the channels can sit anywhere in the pixel, so such a DIB goes on to maskedImage.
    if (dib.bitCount == 32 && !dib.masks()) return copiedRows(dib, QImage::Format_RGB32, std::size_t(dib.width) * 4);
    return maskedImage(dib);
}

QImage DibToImage(const void* data, std::size_t length)
{
    const auto dib = InspectPackedDib(data, length);
    return dib ? DibToImage(*dib) : QImage();
}

QByteArray ImageToPackedDib(const QImage& image, unsigned bitCount)
{
    if (image.isNull() || (bitCount != 24 && bitCount != 32)) return {};
    // Gives the pixels the blue, green, red order of DIB rows, so that the loop below can copy
    // them unchanged.
    const QImage src = image.convertToFormat(bitCount == 24 ? QImage::Format_BGR888 : QImage::Format_RGB32);
    const std::size_t stride = DibRowStride(src.width(), bitCount);
    const std::size_t rowBytes = std::size_t(src.width()) * (bitCount / 8);
    // The zero fill settles the padding, which the row copies do not touch: three pixels at 24
    // bits are 9 bytes in a stride of 12.
    QByteArray out(static_cast<int>(sizeof(BITMAPINFOHEADER) + stride * src.height()), '\0');
    BITMAPINFOHEADER h;
    h.biWidth = src.width();
    h.biHeight = src.height();
    h.biBitCount = static_cast<WORD>(bitCount);
    h.biSizeImage = static_cast<DWORD>(stride * src.height());
    std::memcpy(out.data(), &h, sizeof h);
    auto* pixels = reinterpret_cast<std::uint8_t*>(out.data()) + sizeof h;
    // The positive height marks the DIB as bottom-up, so of three rows image row 0 goes to stored
    // row 2.
    for (int y = 0; y < src.height(); ++y)
        std::memcpy(pixels + std::size_t(src.height() - 1 - y) * stride, src.constScanLine(y), rowBytes);
    return out;
}

QByteArray BmpFileBytes(const DibLayout& dib)
{
    const std::size_t dibBytes = dib.pixelOffset + dib.imageBytes;
    BITMAPFILEHEADER file;
    file.bfSize = static_cast<DWORD>(sizeof file + dibBytes);
    // An 8-bit DIB with a 40-byte header and a full table has its pixels at 40 + 256 * 4 = 1064,
    // to which the size of the file header is added.
    file.bfOffBits = static_cast<DWORD>(sizeof file + dib.pixelOffset);
    QByteArray out(reinterpret_cast<const char*>(&file), sizeof file);
    out.append(reinterpret_cast<const char*>(dib.header), static_cast<int>(dibBytes));
    // The stored header may carry a stale or zero image size; the file's copy carries the real one.
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.header, sizeof h);
    h.biSizeImage = static_cast<DWORD>(dib.imageBytes);
    std::memcpy(out.data() + sizeof file, &h, sizeof h);
    return out;
}

}  // namespace win
