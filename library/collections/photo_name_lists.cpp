#include "library/collections/photo_name_lists.h"

#include "library/collections/collection_factory.h"
#include "library/collections/table_sql.h"
#include "library/storage/database_service.h"

#include <algorithm>

using collections::OnTable;
using collections::Select;

namespace {

const CollectionRegistration registration([](CollectionFactory& factory) {
    factory.photoTags = MakerOf<QVXPhotoTags>();
    factory.photoAddresses = MakerOf<QVXPhotoAddresses>();
});

// The names of one table: its name column, and the statements that count a name up and down.
// Each statement reads and writes in one step, so that two threads counting one name at the same
// moment lose neither step; a count never goes below 1, as the row goes instead.
struct NameColumn {
    const char* column;

    QString lookup(SQLiteDatabase& table) const { return statement(table, "select id, count from %1 where %2=?"); }
    QString countUp(SQLiteDatabase& table) const
    {
        return statement(table, "update %1 set count=ifnull(count, 0)+1 where id=(select id from %1 where %2=? limit 1)");
    }
    QString endUse(SQLiteDatabase& table) const
    {
        return statement(table, "delete from %1 where %2=? and ifnull(count, 0)<=1");
    }
    QString countDown(SQLiteDatabase& table) const
    {
        return statement(table, "update %1 set count=count-1 where id=(select id from %1 where %2=? and count>1 limit 1)");
    }

private:
    QString statement(SQLiteDatabase& table, const char* text) const
    {
        return OnTable(table, text).arg(QLatin1String(column));
    }
};

constexpr NameColumn kTag{"tag"};
constexpr NameColumn kAddress{"addr"};

// How often a count is tried again when other threads add or remove the name in between.
constexpr int kAttempts = 16;

// Counts the name up, or adds it with `insertNew` (an "insert ... where not exists" that gives the
// number of rows it added) when it has no row: tried again when another thread added or removed
// the name in between. False when a statement failed.
template <class InsertNew>
bool CountUp(SQLiteDatabase& table, const NameColumn& names, const QString& name, InsertNew insertNew)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int counted = collections::ExecuteCounting(table, names.countUp(table), {name});
        if (counted != 0) return counted > 0;
        const int added = insertNew();
        if (added != 0) return added > 0;
    }
    return false;
}

// Counts the name down; its rows go when their count would reach 0 (or is below, or empty). A
// name without a row changes nothing. False when a statement failed.
bool CountDown(SQLiteDatabase& table, const NameColumn& names, const QString& name)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int ended = collections::ExecuteCounting(table, names.endUse(table), {name});
        if (ended != 0) return ended > 0;
        const int lowered = collections::ExecuteCounting(table, names.countDown(table), {name});
        if (lowered != 0) return lowered > 0;
        if (!collections::HasRow(table, names.lookup(table), {name})) return true;
    }
    return false;
}

template <class Less>
void ListNames(SQLiteDatabase& table, const char* list, QStringList& names, Less less)
{
    names.clear();
    QSqlQuery rows = Select(table, OnTable(table, list));
    while (rows.next()) names.append(rows.value(0).toString());
    std::stable_sort(names.begin(), names.end(), less);
}

TagListDB& TagTable()
{
    return *getDatabaseService()->getTagListDB();
}

AddrListDB& AddressTable()
{
    return *getDatabaseService()->getAddrListDB();
}

}  // namespace

QVXPhotoTags::QVXPhotoTags(QObject* parent) : QObject(parent) {}

QVXPhotoTags::~QVXPhotoTags() = default;

bool QVXPhotoTags::caseInsensitiveLessThan(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a, b) < 0;
}

QStringList& QVXPhotoTags::getAllPhotoFilesTagList()
{
    ListNames(TagTable(), "select tag from %1", m_names, &caseInsensitiveLessThan);
    return m_names;
}

bool QVXPhotoTags::addPhotoTagToDB(QString& tag)
{
    TagListDB& table = TagTable();
    const QString insertNew = OnTable(table, "insert into %1(id, tag, count) select NULL, ?, 1 "
                                             "where not exists (select 1 from %1 where tag=?)");
    return CountUp(table, kTag, tag, [&] { return collections::ExecuteCounting(table, insertNew, {tag, tag}); });
}

bool QVXPhotoTags::updatePhotoTagToDB(QString& tag)
{
    return addPhotoTagToDB(tag);
}

bool QVXPhotoTags::deletePhotoTagToDB(QString& tag)
{
    return CountDown(TagTable(), kTag, tag);
}

QVXPhotoAddresses::QVXPhotoAddresses(QObject* parent) : QObject(parent) {}

QVXPhotoAddresses::~QVXPhotoAddresses() = default;

bool QVXPhotoAddresses::caseInsensitiveLessThan(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a, b) < 0;
}

QStringList& QVXPhotoAddresses::getAllPhotoFilesAddressList()
{
    ListNames(AddressTable(), "select addr from %1", m_names, &caseInsensitiveLessThan);
    return m_names;
}

bool QVXPhotoAddresses::addPhotoAddressToDB(DBAddressInfo& info)
{
    AddrListDB& table = AddressTable();
    const QString insertNew =
        OnTable(table, "insert into %1(id, addr, count, latitude, longitude, altitude) select NULL, ?, 1, ?, ?, ? "
                       "where not exists (select 1 from %1 where addr=?)");
    const bool counted = CountUp(table, kAddress, info.addr, [&] {
        return collections::ExecuteCounting(table, insertNew,
                                            {info.addr, info.latitude, info.longitude, info.altitude, info.addr});
    });
    QSqlQuery row = Select(table, kAddress.lookup(table), {info.addr});
    if (row.next()) {
        info.id = row.value(0).toInt();
        info.count = row.value(1).toInt();
    }
    return counted;
}

bool QVXPhotoAddresses::updatePhotoAddressToDB(DBAddressInfo& info)
{
    return addPhotoAddressToDB(info);
}

bool QVXPhotoAddresses::deletePhotoAddressToDB(QString& addr)
{
    return CountDown(AddressTable(), kAddress, addr);
}

bool QVXPhotoAddresses::GetGPSBy(QString& addr, DBAddressInfo& out)
{
    AddrListDB& table = AddressTable();
    QSqlQuery row =
        Select(table, OnTable(table, "select latitude, longitude, altitude, count from %1 where addr=?"), {addr});
    if (!row.next()) return false;
    out.latitude = row.value(0).toDouble();
    out.longitude = row.value(1).toDouble();
    out.altitude = row.value(2).toDouble();
    out.count = row.value(3).toInt();
    return true;
}
