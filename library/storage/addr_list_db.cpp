/*
 * Runs parameterised statements on the address table through the helpers of its base class. Values
 * bind in the order of the question marks, so a change to a column list must be matched in the
 * braces after it. Rows are found by address text, not by id.
 */
#include "library/storage/addr_list_db.h"

#include "library/storage/sql_value.h"

using storage::SqlValue;

bool AddrListDB::createIndex()
{
    executeIgnoringResults({"CREATE INDEX [IDX_AddrList_addr] ON [AddrList] ([addr] ASC);"});
    return true;
}

bool AddrListDB::insertRecord(DBAddressInfo& record)
{
    // A NULL id makes SQLite assign one; the record's own id and count are not read.
    return execute(QStringLiteral("INSERT INTO AddrList(id, addr, count, latitude, longitude, altitude) "
                                  "VALUES(NULL, ?, 1, ?, ?, ?)"),
                   {SqlValue(record.addr), SqlValue(record.latitude), SqlValue(record.longitude),
                    SqlValue(record.altitude)});
}

bool AddrListDB::updateRecord(QString& oldAddr, DBAddressInfo& record)
{
    return execute(QStringLiteral("update AddrList set addr=?, latitude=?, longitude=?, altitude=? where addr=?"),
                   {SqlValue(record.addr), SqlValue(record.latitude), SqlValue(record.longitude),
                    SqlValue(record.altitude), SqlValue(oldAddr)});
}

bool AddrListDB::deleteRecord(QString& addr)
{
    return execute(QStringLiteral("DELETE FROM AddrList where addr=?"), {SqlValue(addr)});
}

QStringList AddrListDB::queryRecord()
{
    return querySortedTexts(QStringLiteral("SELECT addr FROM AddrList"));
}

bool AddrListDB::upgradeDatabaseFrom(QStringList columns)
{
    // Rows that exist already hold NULL in an added column, not the 10000.0 of a fresh record.
    addMissingColumns(columns, {{"latitude", "ALTER TABLE %1 ADD COLUMN [latitude] REAL NULL"},
                                {"longitude", "ALTER TABLE %1 ADD COLUMN [longitude] REAL NULL"},
                                {"altitude", "ALTER TABLE %1 ADD COLUMN [altitude] REAL NULL"}});
    return true;
}

bool AddrListDB::upgradeDatabase()
{
    return upgradeDatabaseFrom(getTableColumns());
}
