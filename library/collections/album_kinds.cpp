/*
 * Fills album records from info rows purely by column position, the shared head (0 to 7) first and
 * then each kind's own columns, so these numbers must follow the column order that `select *`
 * yields.
 */
#include "library/collections/album_kinds.h"

#include "library/collections/album_head_columns.h"

void PhotoAlbumKind::readRecord(const QSqlQuery& row, Record& r)
{
    collections::ReadAlbumHeadColumns(row, r);
    r.albumRating = row.value(8).toInt();
    r.category = row.value(9).toString();
    r.ssDuration = row.value(10).toInt();
    r.ssColor = row.value(11).toInt();
    r.ssTransition = row.value(12).toInt();
    r.ssFIsMusicOn = row.value(13).toBool();
    r.ssMusicCount = row.value(14).toInt();
    r.ssMusicFullPathList = row.value(15).toString();
    r.ssFIsRepeated = row.value(16).toBool();
    r.ssFIsShuffled = row.value(17).toBool();
}

void OnlineAlbumKind::readRecord(const QSqlQuery& row, Record& r)
{
    collections::ReadAlbumHeadColumns(row, r);
    r.albumRating = row.value(8).toInt();
    // From here the positions part from the photo albums': albumId takes 9, which moves category
    // to 10.
    r.albumId = row.value(9).toString();
    r.category = row.value(10).toString();
}
