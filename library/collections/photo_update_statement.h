// The UPDATE of the flagged columns of one photo row, for any record with the photo columns
// (library and online photos).
#pragma once

#include "library/collections/photo_update_flag.h"
#include "library/collections/update_statement.h"

#include <array>

namespace collections {

// The writable columns in ascending bit order.
template <class Record>
constexpr std::array<UpdateColumn<Record>, 18> kPhotoColumns{{
    // Each entry ties a flag bit to a record field and its column name. The id and full path have
    // no entry, so no flag can rewrite them. A new column needs its bit, its entry here and a
    // larger array size; with the size raised but no entry, the last element would be an empty
    // one.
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

// With flags 0x18, which is 0x8 + 0x10, the entries selected are mediaRating and mediaTag.
template <class Record>
UpdateStatement BuildPhotoUpdate(const QString& table, const Record& record, QPhotoUpdateFlag flags)
{
    return BuildUpdate<Record>(table, record, flags, kPhotoColumns<Record>);
}

// Uses the same column table as BuildPhotoUpdate, so the same flags pick the same fields in memory
// as in the row. The fourth argument selects the general overload rather than this one.
template <class Record>
void CopyFlaggedFields(Record& to, const Record& from, QPhotoUpdateFlag flags)
{
    CopyFlaggedFields<Record>(to, from, flags, kPhotoColumns<Record>);
}

}  // namespace collections
