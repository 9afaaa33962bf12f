// Photos and DIBs for the tests of the library's import side.
#pragma once

#include "library/import/exif_information.h"
#include "library/import/exif_property_writer.h"
#include "platform/win/dib_image.h"
#include "tests/support/test_pictures.h"

#include <QImage>
#include <QString>

namespace importtest {

using testsupport::Pattern;
using testsupport::Rgb;

// A bottom-up 24-bit packed DIB of the picture.
inline QByteArray Dib(const QImage& image)
{
    return win::ImageToPackedDib(image, 24);
}

inline const unsigned char* Bytes(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

inline const char16_t* Path(const QString& path)
{
    return reinterpret_cast<const char16_t*>(path.utf16());
}

// Puts a position into the record as the GPS library does.
inline void SetPosition(_EXIF_INFORMATION& info, double latitude, double longitude)
{
    info.GPSLatitudeRef[0] = latitude < 0 ? u'S' : u'N';
    info.GPSLongitudeRef[0] = longitude < 0 ? u'W' : u'E';
    CExifPropertyWriter::TransFloat2Degree(latitude, info.GPSLatitude[0], info.GPSLatitude[1], info.GPSLatitude[2]);
    CExifPropertyWriter::TransFloat2Degree(longitude, info.GPSLongitude[0], info.GPSLongitude[1], info.GPSLongitude[2]);
}

}  // namespace importtest
