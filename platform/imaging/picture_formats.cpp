/*
 * Holds the table of known formats and finds rows in it by Qt's name, by MIME type or by a path's
 * extension. The lookups share one linear search and return a pointer into the constant table, so
 * callers never free it, and null means no match.
 */
#include "platform/imaging/picture_formats.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <string>

namespace Canvora {
namespace {

// The two flags steer the codec: the first lets it read and write an EXIF block, the second lets
// it pass a quality to Qt's writer. A new format also needs its suffixes in kExtensions, or saving
// by path will not find it.
constexpr std::array kFormats = {
    PictureFormatInfo{PictureFormat::Jpeg, "jpeg", "image/jpeg", true, true},
    PictureFormatInfo{PictureFormat::Bmp, "bmp", "image/x-ms-bmp", false, false},
    PictureFormatInfo{PictureFormat::Tiff, "tiff", "image/tiff", true, false},
    PictureFormatInfo{PictureFormat::Gif, "gif", "image/gif", false, false},
    PictureFormatInfo{PictureFormat::Png, "png", "image/png", true, false},
    PictureFormatInfo{PictureFormat::WebP, "webp", "image/webp", true, true},
};

struct Extension {
    const char* suffix;
    PictureFormat code;
};

constexpr std::array kExtensions = {
    Extension{"jpg", PictureFormat::Jpeg},  Extension{"jpeg", PictureFormat::Jpeg},
    Extension{"jpe", PictureFormat::Jpeg},  Extension{"bmp", PictureFormat::Bmp},
    Extension{"tif", PictureFormat::Tiff},  Extension{"tiff", PictureFormat::Tiff},
    Extension{"gif", PictureFormat::Gif},   Extension{"png", PictureFormat::Png},
    Extension{"webp", PictureFormat::WebP},
};

template <class Pred>
const PictureFormatInfo* findFormat(Pred pred)
{
    const auto it = std::find_if(kFormats.begin(), kFormats.end(), pred);
    return it == kFormats.end() ? nullptr : &*it;
}

}  // namespace

const PictureFormatInfo* FormatByQtName(const QByteArray& name)
{
    return findFormat([&](const PictureFormatInfo& f) { return name == f.qtName; });
}

const PictureFormatInfo* FormatByMimeType(const std::string& mimeType)
{
    return findFormat([&](const PictureFormatInfo& f) { return mimeType == f.mimeType; });
}

// The suffix is what follows the last dot: "trip.old.JPE" gives "jpe", then the Jpeg code, then
// its row. A name without a dot has an empty suffix and matches nothing.
const PictureFormatInfo* FormatByPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const auto ext = std::find_if(kExtensions.begin(), kExtensions.end(),
                                  [&](const Extension& e) { return suffix == QLatin1String(e.suffix); });
    if (ext == kExtensions.end()) return nullptr;
    return findFormat([&](const PictureFormatInfo& f) { return f.code == ext->code; });
}

}  // namespace Canvora
