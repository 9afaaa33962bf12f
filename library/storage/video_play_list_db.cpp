/*
 * Holds the SQL for adding and deleting playlist rows and for deleting a single entry by id, with
 * each value bound to its question mark by position. Playlist rows and entries are deleted by
 * separate statements, so a caller that wants both gone must run both.
 */
#include "library/storage/video_play_list_db.h"

#include "library/storage/sql_value.h"

using storage::SqlValue;

bool VideoPlayListDB::insertRecord(DBVideoPlayListInfo* record)
{
    if (!record) return false;
    const DBVideoPlayListInfo& r = *record;
    // The eight values must stay in the order of the column list; a new column needs a place in
    // both.
    return insert(QStringLiteral("INSERT INTO VideoPlayList(name, description, createTime, thumbnail, albumGUID,"
                                 "modifyTime, fIsDeleted, rating) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"),
                  {SqlValue(r.name), SqlValue(r.description), SqlValue(r.createTime), SqlValue(r.thumbnail),
                   SqlValue(r.albumGUID), SqlValue(r.modifyTime), SqlValue(r.fIsDeleted), SqlValue(r.rating)},
                  record->id);
}

bool VideoPlayListDB::updateRecord(DBVideoPlayListInfo*)
{
    return false;
}

bool VideoPlayListDB::deleteRecord(QString& albumGUID)
{
    return execute(QStringLiteral("DELETE FROM VideoPlayList where albumGUID=?"), {SqlValue(albumGUID)});
}

bool VideoPlayListMappingDB::deleteRecord(int id)
{
    return execute(QStringLiteral("DELETE FROM VideoPlayListMapping where id=?"), {SqlValue(id)});
}
