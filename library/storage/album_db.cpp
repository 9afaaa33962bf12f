/*
 * Inserts and deletes album rows, and deletes single member rows, with bound values. An album is
 * addressed by its albumGUID, a member row by its numeric id.
 */
#include "library/storage/album_db.h"

#include "library/storage/sql_value.h"

using storage::SqlValue;

bool AlbumInfoDB::insertRecord(DBAlbumInfo* record)
{
    if (!record) return false;
    const DBAlbumInfo& r = *record;
    // The seventeen columns, marks and values must keep the same order. The id column is left out,
    // so SQLite assigns it.
    return execute(QStringLiteral("INSERT INTO AlbumInfo(name, description, createTime, thumbnail, albumGUID, "
                                  "modifyTime, fIsDeleted, albumRating, category, ssDuration, ssColor, ssTransition, "
                                  "ssFIsMusicOn, ssMusicCount, ssMusicFullPathList, ssFIsRepeated, ssFIsShuffled) "
                                  "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {SqlValue(r.name), SqlValue(r.description), SqlValue(r.createTime), SqlValue(r.thumbnail),
                    SqlValue(r.albumGUID), SqlValue(r.modifyTime), SqlValue(r.fIsDeleted), SqlValue(r.albumRating),
                    SqlValue(r.category), SqlValue(r.ssDuration), SqlValue(r.ssColor), SqlValue(r.ssTransition),
                    SqlValue(r.ssFIsMusicOn), SqlValue(r.ssMusicCount), SqlValue(r.ssMusicFullPathList),
                    SqlValue(r.ssFIsRepeated), SqlValue(r.ssFIsShuffled)});
}

bool AlbumInfoDB::updateRecord(DBAlbumInfo*)
{
    return false;
}

bool AlbumInfoDB::deleteRecord(QString& albumGUID)
{
    return execute(QStringLiteral("DELETE FROM AlbumInfo where albumGUID=?"), {SqlValue(albumGUID)});
}

bool AlbumFileListDB::delRecordBy(int id)
{
    // The id is the primary key, so at most one row goes; other entries of the same album or photo
    // stay.
    return execute(QStringLiteral("DELETE FROM AlbumFileList where id=?"), {SqlValue(id)});
}
