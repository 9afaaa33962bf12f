/*
 * Inserts and deletes rows of the online album table with fixed SQL texts and bound values;
 * updateRecord only reports false.
 */
#include "library/storage/online_album_db.h"

#include "library/storage/sql_value.h"

using storage::SqlValue;

bool OnlineAlbumInfoDB::insertRecord(DBOnlineAlbumInfo* record)
{
    if (!record) return false;
    const DBOnlineAlbumInfo& r = *record;
    // Binding goes by position: category is tenth among the columns, the placeholders and the
    // values. A new column must take the same place in all three.
    return execute(QStringLiteral("INSERT INTO OnlineAlbumInfo(name, description, createTime, thumbnail, albumGUID, "
                                  "modifyTime, fIsDeleted, albumRating, albumId, category) "
                                  "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {SqlValue(r.name), SqlValue(r.description), SqlValue(r.createTime), SqlValue(r.thumbnail),
                    SqlValue(r.albumGUID), SqlValue(r.modifyTime), SqlValue(r.fIsDeleted), SqlValue(r.albumRating),
                    SqlValue(r.albumId), SqlValue(r.category)});
}

bool OnlineAlbumInfoDB::updateRecord(DBOnlineAlbumInfo*)
{
    return false;
}

bool OnlineAlbumInfoDB::deleteRecord(QString& albumGUID)
{
    return execute(QStringLiteral("DELETE FROM OnlineAlbumInfo where albumGUID=?"), {SqlValue(albumGUID)});
}
