/*
 * Keeps the rows of the online photo table: indexes, insert, delete by path and the upgrade of
 * older tables. Photos are addressed by fullPath, which the table doesn't force to be unique.
 */
#include "library/storage/online_image_db.h"

#include "library/storage/sql_value.h"

using storage::SqlValue;

bool OnlineImageInfoDB::createIndex()
{
    // CREATE INDEX fails when the index is already there, so the results are ignored and a
    // repeated call still returns true.
    executeIgnoringResults({
        "CREATE INDEX [IDX_OnlineImageInfo_fullPath] ON [OnlineImageInfo] ([fullPath] ASC);",
        "CREATE INDEX [IDX_OnlineImageInfo_name] ON [OnlineImageInfo] ([name] ASC);",
        "CREATE INDEX [IDX_OnlineImageInfo_mediaModifyDate] ON [OnlineImageInfo] ([mediaModifyDate] ASC);",
    });
    return true;
}

bool OnlineImageInfoDB::insertRecord(DBOnlineImageInfo* record)
{
    if (!record) return false;
    const DBOnlineImageInfo& r = *record;
    // The 22 columns, placeholders and values must stay in step, since binding goes by position:
    // latitude is tenth in each list.
    return execute(QStringLiteral("INSERT INTO OnlineImageInfo(name, fullPath, fileSize, mediaModifyDate, "
                                  "mediaRating, mediaTag, mediaComment, exifDate, orientation, latitude, longitude, "
                                  "altitude, address, category, imageId, syncUrl, faceDetected, fIsDeleted, "
                                  "fIsEdited, originalPath, fIsLocalLost, fRotateAngle) "
                                  "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {SqlValue(r.name), SqlValue(r.fullPath), SqlValue(r.fileSize), SqlValue(r.mediaModifyDate),
                    SqlValue(r.mediaRating), SqlValue(r.mediaTag), SqlValue(r.mediaComment), SqlValue(r.exifDate),
                    SqlValue(r.orientation), SqlValue(r.latitude), SqlValue(r.longitude), SqlValue(r.altitude),
                    SqlValue(r.address), SqlValue(r.category), SqlValue(r.imageId), SqlValue(r.syncUrl),
                    SqlValue(r.faceDetected), SqlValue(r.fIsDeleted), SqlValue(r.fIsEdited),
                    SqlValue(r.originalPath), SqlValue(r.fIsLocalLost), SqlValue(r.fRotateAngle)});
}

bool OnlineImageInfoDB::updateRecord(DBOnlineImageInfo*)
{
    return false;
}

bool OnlineImageInfoDB::deleteRecord(QString& fullPath)
{
    return execute(QStringLiteral("DELETE FROM OnlineImageInfo where fullPath=?"), {SqlValue(fullPath)});
}

bool OnlineImageInfoDB::upgradeDatabaseFrom(QStringList columns)
{
    // ADD COLUMN appends, so this order gives the same last two columns as the CREATE statement,
    // which readers by position depend on. With fIsLocalLost present and fRotateAngle absent, only
    // the second is added; existing rows hold NULL there.
    addMissingColumns(columns, {{"fIsLocalLost", "ALTER TABLE %1 ADD COLUMN [fIsLocalLost] INTEGER NULL"},
                                {"fRotateAngle", "ALTER TABLE %1 ADD COLUMN [fRotateAngle] INTEGER NULL"}});
    return true;
}

bool OnlineImageInfoDB::upgradeDatabase()
{
    return upgradeDatabaseFrom(getTableColumns());
}
