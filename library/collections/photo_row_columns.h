// Reading columns 0 to 13 of a photo row by position (id to address), the same in "ImageInfo" and
// "OnlineImageInfo"; the columns after them differ between the two tables.
#pragma once

#include "library/storage/sql_value.h"

#include <QSqlQuery>
#include <QVariant>

namespace collections {

template <class Record>
void ReadPhotoLeadingColumns(const QSqlQuery& row, Record& info)
{
    info.id = row.value(0).toInt();
    info.name = row.value(1).toString();
    info.fullPath = row.value(2).toString();
    info.fileSize = qint64(row.value(3).toULongLong());
    info.mediaModifyDate = storage::DateTimeFromSql(row.value(4));
    info.mediaRating = row.value(5).toInt();
    info.mediaTag = row.value(6).toString();
    info.mediaComment = row.value(7).toString();
    info.exifDate = row.value(8).toString();
    info.orientation = row.value(9).toInt();
    info.latitude = row.value(10).toDouble();
    info.longitude = row.value(11).toDouble();
    info.altitude = row.value(12).toDouble();
    info.address = row.value(13).toString();
}

}  // namespace collections
