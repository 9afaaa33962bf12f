// Conversions between packed DIBs and QImage, and the ".bmp" file form of a packed DIB.
#pragma once

#include "platform/win/dib.h"

#include <QByteArray>
#include <QImage>

#include <optional>

namespace win {

// The picture of a packed DIB (checked with InspectPackedDib); a null image when it is malformed.
// 24-bit DIBs give Format_BGR888, 32-bit Format_RGB32, palette DIBs Format_Indexed8, 16-bit RGB32.
QImage DibToImage(const void* data, std::size_t length);
QImage DibToImage(const DibLayout& dib);

// A bottom-up packed DIB of 24 or 32 bits per pixel (BI_RGB) holding the image.
QByteArray ImageToPackedDib(const QImage& image, unsigned bitCount = 24);

// The bytes of a ".bmp" file of the DIB: the file header, then the header, masks, colour table and
// rows exactly as the DIB has them, so the file shows the picture the right way up.
QByteArray BmpFileBytes(const DibLayout& dib);

}  // namespace win
