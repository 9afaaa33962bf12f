// The database side shared by the photo albums and the online albums: an album row in its info
// table, one member row per photo in its list table (albumGUID, fullPath, fileID). A Kind names the
// record, the tables, the item type and how items are found in their collection:
//
//   Record, Member, Item, Items; InfoTable& infoTable(); ListTable& listTable();
//   int idOf(const Item&); QString pathOf(const Item&);
//   Item* findById(Items&, int); Item* findByPath(Items&, QString&);
//   bool isRowPhoto(const Item& foundById, const QString& rowPath);  // a photo found by id is the row's
//   void readRecord(const QSqlQuery& row, Record&);                  // an info row by column position
#pragma once

#include "library/collections/load_cancel.h"
#include "library/collections/table_sql.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVector>

namespace collections {

// A member row whose photo was found under another id (by the row's path) or another path (by
// the row's id): the row takes the photo's id and path.
struct MemberRepair {
    int rowId;
    int fileId;
    QString fullPath;
};

// A member row whose photo the collection does not hold.
struct LostMember {
    int rowId;
    QString fullPath;
};

struct MemberLoad {
    QVector<MemberRepair> repairs;
    QVector<LostMember> lost;
    bool cancelled = false;
};

// One member row as the loads read it.
struct MemberRow {
    int id;
    QString fullPath;
    int fileId;
};

// The member rows of every album, by GUID, each album's in row order: one pass over the list table
// for a load of all albums.
using MemberRowsByAlbum = QHash<QString, QVector<MemberRow>>;

inline MemberRow ReadMemberRow(const QSqlQuery& row)
{
    return {row.value(0).toInt(), row.value(2).toString(), row.value(3).toInt()};
}

template <class Kind>
QVector<MemberRow> ReadMemberRows(const QString& albumGUID)
{
    auto& list = Kind::listTable();
    QVector<MemberRow> rows;
    QSqlQuery query = Select(list, OnTable(list, "select * from %1 where albumGUID=?"), {albumGUID});
    while (query.next()) rows.append(ReadMemberRow(query));
    return rows;
}

template <class Kind>
MemberRowsByAlbum ReadAllMemberRows()
{
    auto& list = Kind::listTable();
    MemberRowsByAlbum rows;
    QSqlQuery query = Select(list, OnTable(list, "select * from %1 order by id"));
    while (query.next()) rows[query.value(1).toString()].append(ReadMemberRow(query));
    return rows;
}

// Hands each row's photo to `place`, in row order. With `idOnly`, only a photo found by id counts.
// Otherwise a row whose photo is found by path under another id, or, when no photo has the row's
// path, by its id under another path (the photo moved), is listed for repair, and a row whose
// photo is found neither way is listed as lost. `cancel` is asked after each row.
template <class Kind, class Place>
MemberLoad PlaceMembers(const QVector<MemberRow>& rows, typename Kind::Items& items, bool idOnly,
                        CIsLoadCancled* cancel, Place&& place)
{
    MemberLoad load;
    for (const MemberRow& row : rows) {
        QString rowPath = row.fullPath;
        typename Kind::Item* photo = Kind::findById(items, row.fileId);
        if (!idOnly && !(photo && Kind::isRowPhoto(*photo, rowPath))) {
            if (typename Kind::Item* byPath = Kind::findByPath(items, rowPath)) photo = byPath;
            if (photo) load.repairs.append({row.id, Kind::idOf(*photo), Kind::pathOf(*photo)});
            else load.lost.append({row.id, rowPath});
        }
        if (photo) place(photo);
        if (cancel && cancel->isLoadCancled()) {
            load.cancelled = true;
            break;
        }
    }
    return load;
}

// Gives each repaired row its photo's id and path, in one savepoint.
template <class Kind>
void WriteRepairs(const QVector<MemberRepair>& repairs)
{
    if (repairs.isEmpty()) return;
    auto& list = Kind::listTable();
    const QString repair = OnTable(list, "update %1 set fileID=?, fullPath=? where id=?");
    AllOrNothing(list, [&] {
        for (const MemberRepair& r : repairs) Execute(list, repair, {r.fileId, r.fullPath, r.rowId});
        return true;
    });
}

template <class Kind>
bool InsertMember(const QString& albumGUID, const typename Kind::Item& photo)
{
    typename Kind::Member row;
    row.albumGUID = albumGUID;
    row.fullPath = Kind::pathOf(photo);
    row.fileID = Kind::idOf(photo);
    return Kind::listTable().insertRecord(&row);
}

// The first save: the info row and one member row per photo of the album, in one savepoint of the
// file's connection: all of them, or none when one fails. Whether they were written.
template <class Kind>
bool SaveNewAlbum(typename Kind::Record& record, const QVector<typename Kind::Item*>& photos)
{
    return AllOrNothing(Kind::infoTable(), [&] {
        if (!Kind::infoTable().insertRecord(&record)) return false;
        for (const typename Kind::Item* photo : photos)
            if (photo && !InsertMember<Kind>(record.albumGUID, *photo)) return false;
        return true;
    });
}

// Brings the member rows of `ownGUID` in line with `photos`: rows whose fileID no photo has go, a
// photo without a row under `albumGUID` gets one, and a photo's row of another path (the photo
// moved) takes the photo's path.
template <class Kind>
void SyncMembers(const QString& ownGUID, const QString& albumGUID, const QVector<typename Kind::Item*>& photos)
{
    auto& list = Kind::listTable();
    QSet<int> photoIds;
    for (const typename Kind::Item* photo : photos)
        if (photo) photoIds.insert(Kind::idOf(*photo));

    QVector<int> stale;
    QSqlQuery rows = Select(list, OnTable(list, "select id, fileID from %1 where albumGUID=?"), {ownGUID});
    while (rows.next())
        if (!photoIds.contains(rows.value(1).toInt())) stale.append(rows.value(0).toInt());
    rows.finish();
    for (int rowId : stale) Execute(list, OnTable(list, "delete from %1 where id=?"), {rowId});

    const QString rowOf = OnTable(list, "select id, fullPath from %1 where albumGUID=? and (fullPath=? or fileID=?) "
                                        "order by fullPath=? desc, id");
    const QString movePath = OnTable(list, "update %1 set fullPath=? where id=?");
    for (const typename Kind::Item* photo : photos) {
        if (!photo) continue;
        const QString path = Kind::pathOf(*photo);
        QSqlQuery row = Select(list, rowOf, {albumGUID, path, QString::number(Kind::idOf(*photo)), path});
        if (!row.next()) {
            row.finish();
            InsertMember<Kind>(albumGUID, *photo);
        } else if (row.value(1).toString() != path) {
            const int rowId = row.value(0).toInt();
            row.finish();
            Execute(list, movePath, {path, rowId});
        }
    }
}

// Deletes the info row by id and every member row of the album, all or nothing; whether they went.
template <class Kind>
bool DeleteAlbumRows(const typename Kind::Record& record)
{
    auto& info = Kind::infoTable();
    auto& list = Kind::listTable();
    return AllOrNothing(info, [&] {
        return Execute(info, OnTable(info, "delete from %1 where id=%2").arg(record.id)) &&
               Execute(list, OnTable(list, "delete from %1 where albumGUID=?"), {record.albumGUID});
    });
}

// Marks the info row as in the trash can or not; whether the statement ran.
template <class Kind>
bool SetAlbumTrashMark(const typename Kind::Record& record, bool inTrash)
{
    auto& info = Kind::infoTable();
    return Execute(info, OnTable(info, "update %1 set fIsDeleted=%2 where id=%3").arg(inTrash ? 1 : 0).arg(record.id));
}

// The id of the first info row with the GUID; 0 when none.
template <class Kind>
int AlbumIdOf(const QString& albumGUID)
{
    auto& info = Kind::infoTable();
    QSqlQuery row = Select(info, OnTable(info, "select id from %1 where albumGUID=? "), {albumGUID});
    return row.next() ? row.value(0).toInt() : 0;
}

// Every info row of the library (false) or the trash can (true), read to the end before the albums
// load their members.
template <class Kind>
QVector<typename Kind::Record> AlbumRecords(bool inTrash)
{
    auto& info = Kind::infoTable();
    QVector<typename Kind::Record> records;
    QSqlQuery rows = Select(info, OnTable(info, "select * from %1 where fIsDeleted=%2 ").arg(inTrash ? 1 : 0));
    while (rows.next()) {
        typename Kind::Record record;
        Kind::readRecord(rows, record);
        records.append(record);
    }
    return records;
}

}  // namespace collections
