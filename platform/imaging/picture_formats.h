// The file formats the platform reads and writes, as Qt's codecs, exiv2 and file names know them.
#pragma once

#include "platform/imaging/qor_types.h"

#include <QByteArray>
#include <QString>

namespace Canvora {

struct PictureFormatInfo {
    PictureFormat code;
    const char* qtName;    // QImageReader/QImageWriter format
    const char* mimeType;  // as exiv2 names it
    bool carriesExif;      // the format has a place for an EXIF block
    bool hasQuality;       // the writer takes a quality
};

const PictureFormatInfo* FormatByQtName(const QByteArray& name);
const PictureFormatInfo* FormatByMimeType(const std::string& mimeType);
// By the path's extension, compared without regard to case; null for an unknown extension.
const PictureFormatInfo* FormatByPath(const QString& path);

}  // namespace Canvora
