/*
 * Writes video rows by binding a record's fields to fixed SQL texts that the base class keeps
 * prepared. Inserting also hands the new row's id back to the record, while deletion works by
 * path.
 */
#include "library/storage/video_info_db.h"

#include "library/storage/sql_value.h"

using storage::SqlValue;

bool VideoInfoDB::createIndex()
{
    // The index is not unique, which lets a video and its clips share one fullPath.
    executeIgnoringResults({"CREATE INDEX [IDX_VideoInfo_fullPath] ON [VideoInfo] ([fullPath] ASC);"});
    return true;
}

bool VideoInfoDB::insertRecord(DBVideoInfo* record)
{
    if (!record) return false;
    const DBVideoInfo& r = *record;
    // Columns, placeholders and values must keep the same order and number, 26 of each; a new
    // field has to be added to all three. The id is left out, so SQLite assigns it. An unset
    // lastPlayed is bound as NULL and a false flag as 0.
    return insert(QStringLiteral("INSERT INTO VideoInfo(name, description,fullPath,\t\tfileSize, format, createDate, "
                                 "accessDate, modifyDate, rating,\t\tresolutionX, resolutionY,duration,aspectRatioX,"
                                 "aspectRatioY,artist,genre,thumbnail,\t\tyear,lastPlayed,mostPlayed,fIsDeleted,"
                                 "fIsEdited,originalPath,fIsCaptured,markIn,markOut)\t\tVALUES(?, ?, ?, ?, ?, ?, ?, "
                                 "?, ?, ?, ?, ?, ?, ?, ?, ?, ?,?,?,?,?,?,?,?,?,?)"),
                  {SqlValue(r.name), SqlValue(r.description), SqlValue(r.fullPath), SqlValue(r.fileSize),
                   SqlValue(r.format), SqlValue(r.createDate), SqlValue(r.accessDate), SqlValue(r.modifyDate),
                   SqlValue(r.rating), SqlValue(r.resolutionX), SqlValue(r.resolutionY), SqlValue(r.duration),
                   SqlValue(r.aspectRatioX), SqlValue(r.aspectRatioY), SqlValue(r.artist), SqlValue(r.genre),
                   SqlValue(r.thumbnail), SqlValue(r.year), SqlValue(r.lastPlayed), SqlValue(r.mostPlayed),
                   SqlValue(r.fIsDeleted), SqlValue(r.fIsEdited), SqlValue(r.originalPath), SqlValue(r.fIsCaptured),
                   SqlValue(r.markIn), SqlValue(r.markOut)},
                  record->id);
}

bool VideoInfoDB::deleteRecord(QString& fullPath)
{
    return execute(QStringLiteral("DELETE FROM VideoInfo where fullPath=?"), {SqlValue(fullPath)});
}
