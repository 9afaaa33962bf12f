// Reading the first eight columns that the album, online album and playlist rows share (id, name,
// description, createTime, thumbnail, albumGUID, modifyTime, fIsDeleted) by position.
#pragma once

#include "library/storage/sql_value.h"

#include <QSqlQuery>
#include <QVariant>

namespace collections {

template <class Record>
void ReadAlbumHeadColumns(const QSqlQuery& row, Record& r)
{
    r.id = row.value(0).toInt();
    r.name = row.value(1).toString();
    r.description = row.value(2).toString();
    r.createTime = storage::DateTimeFromSql(row.value(3));
    r.thumbnail = row.value(4).toByteArray();
    r.albumGUID = row.value(5).toString();
    r.modifyTime = storage::DateTimeFromSql(row.value(6));
    r.fIsDeleted = row.value(7).toInt() != 0;
}

}  // namespace collections
