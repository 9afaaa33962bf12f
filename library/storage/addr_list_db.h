// The address vocabulary of the photo library: table "AddrList" of "ImageInfo.db", one row per
// address text with its position and use count. Ids are never given out twice.
#pragma once

#include "library/storage/named_table.h"

#include <QString>
#include <QStringList>

class DBAddressInfo {
public:
    int id = 0;
    QString addr;
    int count = 0;
    double latitude = 10000.0;      // 10000.0: no position
    double longitude = 10000.0;     // 10000.0: no position
    double altitude = -10000000.0;  // -10000000.0: no altitude
};

inline constexpr TableNames kAddrListNames{
    "ImageInfo", "ImageInfo.db", "AddrList", DataSide::Photo,
    "Create  TABLE [AddrList]([id] integer PRIMARY KEY AUTOINCREMENT NOT NULL,[addr] varchar(260) NOT NULL,"
    "[count] INTEGER NULL,[latitude] REAL NULL,[longitude] REAL NULL,[altitude] REAL NULL)"};

class AddrListDB : public NamedTable<kAddrListNames> {
public:
    bool createIndex();
    // Adds a row for the record's address and position with count 1.
    bool insertRecord(DBAddressInfo& record);
    // Sets address and position of every row that has `oldAddr`; counts stay.
    bool updateRecord(QString& oldAddr, DBAddressInfo& record);
    bool deleteRecord(QString& addr);
    // Every address text, as often as it occurs, sorted by character code.
    QStringList queryRecord();
    // Adds the position columns to a table that lacks them; always true.
    bool upgradeDatabaseFrom(QStringList columns);
    bool upgradeDatabase();
};
