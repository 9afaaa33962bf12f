#include "library/collections/album_kinds.h"

#include "library/storage/sql_value.h"

#include <QVariant>

namespace {

// Columns 0 to 8, the same in both album tables.
template <class Record>
void ReadLeadingColumns(const QSqlQuery& row, Record& r)
{
    r.id = row.value(0).toInt();
    r.name = row.value(1).toString();
    r.description = row.value(2).toString();
    r.createTime = storage::DateTimeFromSql(row.value(3));
    r.thumbnail = row.value(4).toByteArray();
    r.albumGUID = row.value(5).toString();
    r.modifyTime = storage::DateTimeFromSql(row.value(6));
    r.fIsDeleted = row.value(7).toBool();
    r.albumRating = row.value(8).toInt();
}

}  // namespace

void PhotoAlbumKind::readRecord(const QSqlQuery& row, Record& r)
{
    ReadLeadingColumns(row, r);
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
    ReadLeadingColumns(row, r);
    r.albumId = row.value(9).toString();
    r.category = row.value(10).toString();
}
