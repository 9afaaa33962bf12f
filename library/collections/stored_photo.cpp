/*
 * Reads a photo's row and compares it with a file's record: FindStoredPhoto copies the columns out
 * of the query, and PhotoChanged checks only that copy's time and size.
 */
#include "library/collections/stored_photo.h"

#include "library/collections/table_sql.h"

namespace collections {

bool SameSecond(const QDateTime& a, const QDateTime& b)
{
    // Two invalid times match, while one invalid and one valid time differ.
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    // 12:00:05.100 and 12:00:05.900 are equal here.
    return a.toSecsSinceEpoch() == b.toSecsSinceEpoch();
}

StoredPhoto FindStoredPhoto(ImageInfoDB& infos, const QString& fullPath)
{
    QSqlQuery row =
        Select(infos, OnTable(infos, "select mediaModifyDate, fIsDeleted, id, fileSize from %1 where fullPath=?"), {fullPath});
    StoredPhoto stored;
    // Without a row the defaults stay, so found is false.
    if (!row.next()) return stored;
    stored.found = true;
    stored.modified = storage::DateTimeFromSql(row.value(0));
    stored.inTrash = row.value(1).toInt() != 0;
    stored.id = row.value(2).toInt();
    stored.size = row.value(3).toLongLong();
    return stored;
}

bool PhotoChanged(const StoredPhoto& stored, const DBImageInfo& info)
{
    return !SameSecond(stored.modified, info.mediaModifyDate) || stored.size != info.fileSize;
}

}  // namespace collections
