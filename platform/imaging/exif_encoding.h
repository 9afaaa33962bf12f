// Turns a picture's EXIF block into what a file carries: the attributes that make it standard
// EXIF, the thumbnail, and the block itself inside the file's bytes.
#pragma once

#include <exiv2/exiv2.hpp>

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace Canvora {

// Largest EXIF block of a JPEG APP1 segment (after "Exif\0\0").
inline constexpr std::size_t kMaxJpegExifPayload = 65527;

// Adds what the EXIF standard asks of a file with these pixels and drops any old thumbnail:
// resolution and, for JPEG, YCbCrPositioning in the primary directory; ExifVersion,
// FlashpixVersion, ColorSpace, the pixel dimensions and, for JPEG, ComponentsConfiguration in the
// Exif directory; GPSVersionID when there is a GPS directory.
void CompleteForFile(Exiv2::ExifData& data, QSize pixels, bool jpeg);

// The content of the JPEG's APP1 segment ("Exif\0\0" and the block), with the thumbnail (at most
// 160 pixels on its longer side) compressed so that the segment fits; empty when even without a
// thumbnail the block is too large.
QByteArray JpegExifPayload(Exiv2::ExifData data, Exiv2::ByteOrder order, const QImage& thumbnail);

// The file's bytes with the EXIF block written by exiv2 (TIFF, PNG, WebP); empty on failure.
QByteArray WithExifBlock(const QByteArray& file, const Exiv2::ExifData& data);

}  // namespace Canvora
