// The UPDATE of the flagged columns of one photo row, for any record with the photo columns
// (library and online photos): texts, times and positions are bound, whole numbers and flags are
// written into the statement as decimals.
#pragma once

#include "library/collections/photo_update_flag.h"
#include "library/storage/sql_value.h"

#include <QString>

#include <array>

namespace collections {

template <class Record>
struct PhotoColumn {
    PhotoUpdate::Column bit;
    const char* name;
    bool bound;  // bound as a value, or written into the text
    QVariant (*value)(const Record&);
    void (*copy)(Record& to, const Record& from);
};

template <auto member>
struct FieldOf;
template <class Record, class Type, Type Record::*member>
struct FieldOf<member> {
    using RecordType = Record;
    static QVariant value(const Record& r) { return storage::SqlValue(r.*member); }
    static void copy(Record& to, const Record& from) { to.*member = from.*member; }
};

template <auto member>
constexpr auto Column(PhotoUpdate::Column bit, const char* name, bool bound)
{
    using Field = FieldOf<member>;
    return PhotoColumn<typename Field::RecordType>{bit, name, bound, &Field::value, &Field::copy};
}

// The writable columns in ascending bit order.
template <class Record>
constexpr std::array<PhotoColumn<Record>, 18> kPhotoColumns{{
    Column<&Record::name>(PhotoUpdate::Name, "name", true),
    Column<&Record::fileSize>(PhotoUpdate::FileSize, "fileSize", false),
    Column<&Record::mediaModifyDate>(PhotoUpdate::MediaModifyDate, "mediaModifyDate", true),
    Column<&Record::mediaRating>(PhotoUpdate::MediaRating, "mediaRating", false),
    Column<&Record::mediaTag>(PhotoUpdate::MediaTag, "mediaTag", true),
    Column<&Record::mediaComment>(PhotoUpdate::MediaComment, "mediaComment", true),
    Column<&Record::exifDate>(PhotoUpdate::ExifDate, "exifDate", true),
    Column<&Record::orientation>(PhotoUpdate::Orientation, "orientation", false),
    Column<&Record::latitude>(PhotoUpdate::Latitude, "latitude", true),
    Column<&Record::longitude>(PhotoUpdate::Longitude, "longitude", true),
    Column<&Record::altitude>(PhotoUpdate::Altitude, "altitude", true),
    Column<&Record::address>(PhotoUpdate::Address, "address", true),
    Column<&Record::faceDetected>(PhotoUpdate::FaceDetected, "faceDetected", false),
    Column<&Record::fIsDeleted>(PhotoUpdate::IsDeleted, "fIsDeleted", false),
    Column<&Record::fIsEdited>(PhotoUpdate::IsEdited, "fIsEdited", false),
    Column<&Record::originalPath>(PhotoUpdate::OriginalPath, "originalPath", true),
    Column<&Record::fIsLocalLost>(PhotoUpdate::IsLocalLost, "fIsLocalLost", false),
    Column<&Record::fRotateAngle>(PhotoUpdate::RotateAngle, "fRotateAngle", false),
}};

struct UpdateStatement {
    QString text;  // empty when no flagged bit names a column
    storage::SqlValues values;
};

// "update <table> set name=? , mediaRating=3 where id=42": one piece per flagged column, each
// ending in a blank, joined by ", ".
template <class Record>
UpdateStatement BuildPhotoUpdate(const QString& table, const Record& record, QPhotoUpdateFlag flags)
{
    UpdateStatement statement;
    QString pieces;
    for (const PhotoColumn<Record>& column : kPhotoColumns<Record>) {
        if (!(flags & column.bit)) continue;
        if (!pieces.isEmpty()) pieces += QLatin1String(", ");
        pieces += QLatin1String(column.name) + QLatin1Char('=');
        if (column.bound) {
            pieces += QLatin1Char('?');
            statement.values.append(column.value(record));
        } else {
            pieces += column.value(record).toString();
        }
        pieces += QLatin1Char(' ');
    }
    if (pieces.isEmpty()) return statement;
    statement.text = QLatin1String("update ") + table + QLatin1String(" set ") + pieces + QLatin1String("where id=") +
                     QString::number(record.id);
    return statement;
}

// Copies the flagged columns' fields of `from` into `to`.
template <class Record>
void CopyFlaggedFields(Record& to, const Record& from, QPhotoUpdateFlag flags)
{
    for (const PhotoColumn<Record>& column : kPhotoColumns<Record>) {
        if (flags & column.bit) column.copy(to, from);
    }
}

}  // namespace collections
