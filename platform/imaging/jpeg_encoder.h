// JPEG encoding straight from a picture's rows (libjpeg-turbo reads them in their memory order, so
// no converted copy is made), with the EXIF segment written as the first marker.
#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdlib>
#include <memory>

namespace Canvora {

struct JpegBytes {
    std::unique_ptr<unsigned char, decltype(&std::free)> data{nullptr, &std::free};
    unsigned long size = 0;
};

// Baseline JPEG with 4:2:0 chroma of an image (Format_RGB32, Format_ARGB32 with its alpha ignored,
// and Format_BGR888 are read as they are; others are converted) at
// quality 1 to 100; `app1` (the payload after the marker and its length) goes right after the
// start marker when it is not empty. Empty bytes when the image cannot be encoded.
JpegBytes EncodeJpeg(const QImage& image, int quality, const QByteArray& app1);

}  // namespace Canvora
