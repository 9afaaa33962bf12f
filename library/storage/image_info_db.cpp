/*
 * Keeps the table of the library's pictures: inserts and deletes rows, creates the indexes and
 * adds columns that an older table lacks. Rows are deleted by full path. The upgrade has to come
 * before inserts into an older table, because the insert names the added columns.
 */
#include "library/storage/image_info_db.h"

#include "library/storage/sql_value.h"

using storage::SqlValue;

bool ImageInfoDB::createIndex()
{
    // SQLite refuses a plain CREATE INDEX when the index exists, so a repeated call is expected to
    // fail here and the method still returns true.
    executeIgnoringResults({
        "CREATE INDEX [IDX_ImageInfo_fullPath] ON [ImageInfo] ([fullPath] ASC);",
        "CREATE INDEX [IDX_ImageInfo_name] ON [ImageInfo] ([name] ASC);",
        "CREATE INDEX [IDX_ImageInfo_mediaModifyDate] ON [ImageInfo] ([mediaModifyDate] ASC);",
    });
    return true;
}

bool ImageInfoDB::insertRecord(DBImageInfo* record)
{
    if (!record) return false;
    const DBImageInfo& r = *record;
    // Twenty columns, marks and values in one order; a new column has to be added at the same
    // position in all three.
    return execute(QStringLiteral("INSERT INTO ImageInfo(name, fullPath, fileSize, mediaModifyDate, mediaRating, "
                                  "mediaTag, mediaComment, exifDate, orientation, latitude, longitude, altitude, "
                                  "address, faceDetected, fIsDeleted, fIsEdited, originalPath, fIsPhotoRoll, "
                                  "fIsLocalLost, fRotateAngle) "
                                  "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {SqlValue(r.name), SqlValue(r.fullPath), SqlValue(r.fileSize), SqlValue(r.mediaModifyDate),
                    SqlValue(r.mediaRating), SqlValue(r.mediaTag), SqlValue(r.mediaComment), SqlValue(r.exifDate),
                    SqlValue(r.orientation), SqlValue(r.latitude), SqlValue(r.longitude), SqlValue(r.altitude),
                    SqlValue(r.address), SqlValue(r.faceDetected), SqlValue(r.fIsDeleted), SqlValue(r.fIsEdited),
                    SqlValue(r.originalPath), SqlValue(r.fIsPhotoRoll), SqlValue(r.fIsLocalLost),
                    SqlValue(r.fRotateAngle)});
}

bool ImageInfoDB::deleteRecord(QString& fullPath)
{
    // Every row with this path goes, and the statement names no other table.
    return execute(QStringLiteral("DELETE FROM ImageInfo where fullPath=?"), {SqlValue(fullPath)});
}

bool ImageInfoDB::upgradeDatabaseFrom(QStringList columns)
{
    // Both columns allow NULL, and rows that were there before the upgrade hold NULL in them until
    // they are written.
    addMissingColumns(columns, {{"fIsLocalLost", "ALTER TABLE %1 ADD COLUMN [fIsLocalLost] INTEGER NULL"},
                                {"fRotateAngle", "ALTER TABLE %1 ADD COLUMN [fRotateAngle] INTEGER NULL"}});
    return true;
}

bool ImageInfoDB::upgradeDatabase()
{
    return upgradeDatabaseFrom(getTableColumns());
}
