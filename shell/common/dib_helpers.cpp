/*
 * Turns a QImage into a packed device-independent bitmap, that is header, palette and pixel rows
 * in one global memory block, and from there into the bytes of a BMP file. The image is first
 * brought to 1, 8 or 24 bits per pixel, and the header made from it then decides the palette size,
 * the row stride and the size of the block. The header helpers also serve headers from elsewhere,
 * in the old core form or the info form, told apart by the size field they begin with.
 */
#include "shell/common/system_helpers.h"

#include "platform/win/dib.h"
#include "platform/win/dib_image.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <cstring>

namespace {

unsigned colorsForBitCount(unsigned bitCount)
{
    // Depths above 8 bits store colours in the pixels themselves, so they have no palette.
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

win::LONG pixelsPerMeter()
{
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    const int dpi = screen ? qRound(screen->logicalDotsPerInchX()) : 96;
    // Converts dots per inch to dots per metre, rounded to nearest by adding half the divisor: 96
    // gives 960127 / 254 = 3780.
    return (dpi * 10000 + 127) / 254;
}

// The picture in the form its DIB stores: 1-bit MSB-first, 8-bit indexed, or 24-bit blue-green-red.
QImage dibForm(const QImage& bitmap)
{
    // This also turns least-significant-bit-first images into the bit order a DIB needs.
    if (bitmap.depth() == 1) return bitmap.convertToFormat(QImage::Format_Mono);
    if (bitmap.format() == QImage::Format_Indexed8) return bitmap;
    if (bitmap.format() == QImage::Format_Grayscale8) return bitmap.convertToFormat(QImage::Format_Indexed8);
    return bitmap.convertToFormat(QImage::Format_BGR888);
}

}  // namespace

unsigned DibNumColors(const void* header)
{
    if (!header) return 0;
    // Copied out with memcpy, so the header may lie at any alignment.
    win::DWORD size = 0;
    std::memcpy(&size, header, sizeof size);
    if (size == sizeof(win::BITMAPCOREHEADER)) {
        win::BITMAPCOREHEADER core;
        std::memcpy(&core, header, sizeof core);
        return colorsForBitCount(core.bcBitCount);
    }
    win::BITMAPINFOHEADER info;
    std::memcpy(&info, header, sizeof info);
    // A palette count in a header of more than 8 bits is ignored; at 8 bits or fewer, 0 means the
    // full palette, 256 entries for 8 bits.
    const unsigned used = info.biBitCount > 8 ? 0 : info.biClrUsed;
    return used ? used : colorsForBitCount(info.biBitCount);
}

unsigned DibPaletteSize(const void* header)
{
    if (!header) return 0;
    win::DWORD size = 0;
    std::memcpy(&size, header, sizeof size);
    // Core headers have 3-byte palette entries, info headers 4-byte ones: 768 or 1024 bytes for
    // 256 colours.
    return DibNumColors(header) * (size == sizeof(win::BITMAPCOREHEADER) ? 3 : 4);
}

void InitBitmapInfoHeader(win::BITMAPINFOHEADER* header, int width, int height, int bitsPerPixel)
{
    if (!header) return;
    *header = win::BITMAPINFOHEADER{};
    header->biWidth = width;
    header->biHeight = height;
    // Rounds up to the next depth supported here, but caps at 24, so a request for 32 gives 24.
    header->biBitCount = bitsPerPixel <= 1 ? 1 : bitsPerPixel <= 4 ? 4 : bitsPerPixel <= 8 ? 8 : 24;
    // The height must not be negative, since it is converted to an unsigned size.
    header->biSizeImage = static_cast<win::DWORD>(win::DibRowStride(width, header->biBitCount) * std::size_t(height));
}

// The caller owns the returned block and must release it with GlobalFree; a null image or a failed
// lock gives null.
win::HGLOBAL DibFromBitmap(const QImage& bitmap)
{
    if (bitmap.isNull()) return nullptr;
    const QImage source = dibForm(bitmap);
    win::BITMAPINFOHEADER header;
    InitBitmapInfoHeader(&header, source.width(), source.height(), source.depth());
    const unsigned colors = DibNumColors(&header);
    const std::size_t paletteBytes = colors * sizeof(win::RGBQUAD);
    const std::size_t stride = win::DibRowStride(source.width(), header.biBitCount);
    // Zeroed memory matters: row padding and palette entries beyond the image's own colour table
    // are not written below.
    win::HGLOBAL dib = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT,
                                        sizeof header + paletteBytes + header.biSizeImage);
    auto* bytes = static_cast<std::uint8_t*>(win::GlobalLock(dib));
    if (!bytes) {
        win::GlobalFree(dib);
        return nullptr;
    }
    header.biClrUsed = colors;
    header.biXPelsPerMeter = header.biYPelsPerMeter = pixelsPerMeter();
    std::memcpy(bytes, &header, sizeof header);
    auto* palette = reinterpret_cast<win::RGBQUAD*>(bytes + sizeof header);
    const QVector<QRgb> table = source.colorTable();
    for (int i = 0; i < table.size() && unsigned(i) < colors; ++i)
        palette[i] = win::RGBQUAD{win::BYTE(qBlue(table[i])), win::BYTE(qGreen(table[i])), win::BYTE(qRed(table[i])), 0};
    std::uint8_t* pixels = bytes + sizeof header + paletteBytes;
    const std::size_t rowBytes = (std::size_t(source.width()) * header.biBitCount + 7) / 8;
    // A positive height declares the rows bottom-up, so image row 0 goes last. Only the used bytes
    // are copied: 5 pixels at 24 bits are 15 bytes in a 16-byte row.
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(pixels + std::size_t(source.height() - 1 - y) * stride, source.constScanLine(y), rowBytes);
    win::GlobalUnlock(dib);
    return dib;
}

QByteArray BmpFileFromBitmap(const QImage& bitmap, std::int64_t* outSize)
{
    win::HGLOBAL dib = DibFromBitmap(bitmap);
    QByteArray file;
    if (const void* data = win::GlobalLock(dib)) {
        // The rows go to the file in the DIB's own order, which is the order its header declares.
        if (const auto layout = win::InspectPackedDib(data, win::GlobalSize(dib))) file = win::BmpFileBytes(*layout);
        win::GlobalUnlock(dib);
    }
    win::GlobalFree(dib);
    // On failure the caller's size variable keeps its old value.
    if (outSize && !file.isEmpty()) *outSize = file.size();
    return file;
}
