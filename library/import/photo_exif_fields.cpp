/*
 * Reads a photo's EXIF block into a display reader and copies single properties out of it as text.
 * Both public loaders go through readExif for the reader and takeText for each property, and a
 * null reader ends them before any output is touched. ReadPhotoExifFields also turns the position
 * texts into signed degrees with DMSToDecimal, while LoadPhotoGPSInfo hands them on as they are.
 */
#include "library/import/photo_exif_fields.h"

#include "library/import/exif_property_reader.h"
#include "library/import/exif_record_io.h"
#include "library/storage/image_info_db.h"

#include <QRegularExpression>

#include <memory>

namespace {

enum ExifDisplayId : long {
    kDateTime = 11020,
    kUserComment = 11523,
    kGpsLatitude = 11703,
    kGpsLongitude = 11705,
    kGpsAltitude = 11707,
};

// A reader holding the photo's EXIF texts, or null when the photo has no EXIF block.
std::unique_ptr<CExifPropertyReader> readExif(const QString& path)
{
    auto record = std::make_unique<_EXIF_INFORMATION>();
    ExifInformationReset(record.get());
    if (!GetImageExif(reinterpret_cast<const char16_t*>(path.utf16()), record.get())) return nullptr;
    auto reader = std::make_unique<CExifPropertyReader>();
    reader->ImportExifInfo(record.get());
    return reader;
}

// Sets `text` to the property's display text when the reader has one.
bool takeText(const CExifPropertyReader& reader, long id, QString& text)
{
    const char16_t* value = reader.GetPropValueByID(id);
    if (!value) return false;
    // fromUtf16 makes a deep copy, so the text stays valid after the reader is destroyed.
    text = QString::fromUtf16(value);
    return true;
}

bool isHemisphere(const QString& part)
{
    return part == QLatin1String("N") || part == QLatin1String("E") || part == QLatin1String("S") ||
           part == QLatin1String("W");
}

}  // namespace

double DMSToDecimal(const QString& text)
{
    if (text.isEmpty()) return 0.0;
    QString spaced = text;
    // Turning the marks into blanks lets one split serve both forms of the text, with or without
    // spaces after the marks.
    for (const QChar mark : {QChar(0x00B0), QChar('\''), QChar('"')}) spaced.replace(mark, QLatin1Char(' '));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList parts = spaced.split(blanks, Qt::SkipEmptyParts);
    if (parts.size() < 3) return 0.0;
    // The parts are read with single precision, as the display texts carry no more.
    const double degrees = parts[0].toFloat();
    const double minutes = parts[1].toFloat();
    // Without seconds the hemisphere letter is the third part, and the minutes carry the fraction.
    const double seconds = isHemisphere(parts[2]) ? 0.0 : double(parts[2].toFloat());
    // "12°30'36.00\" S" gives 36 / 60 + 30 = 30.6 minutes and 12.51 degrees, returned as -12.51.
    // "12°30.5000' N" gives 30.5 / 60 + 12, about 12.5083.
    const double value = (seconds / 60 + minutes) / 60 + degrees;
    const QString& last = parts.last();
    return last == QLatin1String("S") || last == QLatin1String("W") ? -value : value;
}

bool ReadPhotoExifFields(const QString& path, DBImageInfo& info)
{
    const std::unique_ptr<CExifPropertyReader> reader = readExif(path);
    if (!reader) return false;
    QString text;
    // `text` is shared by both coordinates, so the result of takeText must be tested: without the
    // test a missing longitude would be computed from the latitude's text.
    if (takeText(*reader, kGpsLatitude, text)) info.latitude = DMSToDecimal(text);
    if (takeText(*reader, kGpsLongitude, text)) info.longitude = DMSToDecimal(text);
    takeText(*reader, kDateTime, info.exifDate);
    takeText(*reader, kUserComment, info.mediaComment);
    return true;
}

void LoadPhotoGPSInfo(QString path, QString& latitude, QString& longitude, QString& altitude)
{
    const std::unique_ptr<CExifPropertyReader> reader = readExif(path);
    if (!reader) return;
    takeText(*reader, kGpsLatitude, latitude);
    takeText(*reader, kGpsLongitude, longitude);
    takeText(*reader, kGpsAltitude, altitude);
}
