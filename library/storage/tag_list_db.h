// The tag vocabulary of the photo library: table "TagList" of "ImageInfo.db", one row per tag text
// with its use count. Ids are never given out twice.
#pragma once

#include "library/storage/named_table.h"

#include <QString>
#include <QStringList>

class DBTagInfo {
public:
    int id = 0;
    QString tag;
    int count = 0;
};

inline constexpr TableNames kTagListNames{
    "ImageInfo", "ImageInfo.db", "TagList", DataSide::Photo,
    "Create  TABLE [TagList]([id] integer PRIMARY KEY AUTOINCREMENT UNIQUE NOT NULL,[tag] varchar(260) NOT NULL,"
    "[count] INTEGER NULL)"};

class TagListDB : public NamedTable<kTagListNames> {
public:
    bool createIndex();
    // Adds a row for the tag with count 1 (also when the tag has a row already).
    bool insertRecord(QString& tag);
    // Renames the tag in every row that has `oldTag`, keeping ids and counts.
    bool updateRecord(QString& oldTag, QString& newTag);
    bool deleteRecord(QString& tag);
    // Every tag text, as often as it occurs, sorted by character code.
    QStringList queryRecord();
};
