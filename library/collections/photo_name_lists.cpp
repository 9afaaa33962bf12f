#include "library/collections/photo_name_lists.h"

#include "library/collections/collection_factory.h"
#include "library/collections/table_sql.h"
#include "library/storage/database_service.h"

#include <algorithm>
#include <optional>

using collections::OnTable;
using collections::Select;

namespace {

const CollectionRegistration registration([](CollectionFactory& factory) {
    factory.photoTags = MakerOf<QVXPhotoTags>();
    factory.photoAddresses = MakerOf<QVXPhotoAddresses>();
});

// The first row of a name: its id and use count.
struct NameUse {
    int id = 0;
    int count = 0;
};

std::optional<NameUse> FindNameUse(SQLiteDatabase& table, const char* lookup, const QString& name)
{
    QSqlQuery row = Select(table, OnTable(table, lookup), {name});
    if (!row.next()) return std::nullopt;
    return NameUse{row.value(0).toInt(), row.value(1).toInt()};
}

void WriteUseCount(SQLiteDatabase& table, const NameUse& use)
{
    collections::Execute(table, OnTable(table, "update %1 set count=%2 where id=%3").arg(use.count).arg(use.id));
}

template <class Less>
void ListNames(SQLiteDatabase& table, const char* list, QStringList& names, Less less)
{
    names.clear();
    QSqlQuery rows = Select(table, OnTable(table, list));
    while (rows.next()) names.append(rows.value(0).toString());
    std::stable_sort(names.begin(), names.end(), less);
}

constexpr const char* kTagLookup = "select id, count from %1 where tag=?";
constexpr const char* kAddressLookup = "select id, count from %1 where addr=?";

// Counts a name down: when the lowered count ends the row, `remove` deletes it; otherwise the
// lowered count is written. A name without a row changes nothing.
template <class Ends, class Remove>
void CountDown(SQLiteDatabase& table, const char* lookup, const QString& name, Ends ends, Remove remove)
{
    const auto use = FindNameUse(table, lookup, name);
    if (!use) return;
    const int lowered = use->count - 1;
    if (ends(lowered)) {
        remove();
    } else {
        WriteUseCount(table, {use->id, lowered});
    }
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
    if (const auto use = FindNameUse(table, kTagLookup, tag)) {
        WriteUseCount(table, {use->id, use->count + 1});
    } else {
        table.insertRecord(tag);
    }
    return true;
}

bool QVXPhotoTags::updatePhotoTagToDB(QString& tag)
{
    return addPhotoTagToDB(tag);
}

bool QVXPhotoTags::deletePhotoTagToDB(QString& tag)
{
    TagListDB& table = TagTable();
    // A count already at 0 or below goes on down and the row stays.
    CountDown(table, kTagLookup, tag, [](int lowered) { return lowered == 0; }, [&] { table.deleteRecord(tag); });
    return true;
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
    std::optional<NameUse> use = FindNameUse(table, kAddressLookup, info.addr);
    if (use) {
        ++use->count;
        WriteUseCount(table, *use);
    } else {
        table.insertRecord(info);
        use = FindNameUse(table, kAddressLookup, info.addr);
    }
    if (use) {
        info.id = use->id;
        info.count = use->count;
    }
    return true;
}

bool QVXPhotoAddresses::updatePhotoAddressToDB(DBAddressInfo& info)
{
    return addPhotoAddressToDB(info);
}

bool QVXPhotoAddresses::deletePhotoAddressToDB(QString& addr)
{
    AddrListDB& table = AddressTable();
    CountDown(table, kAddressLookup, addr, [](int lowered) { return lowered <= 0; }, [&] { table.deleteRecord(addr); });
    return true;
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
