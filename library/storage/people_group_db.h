// Groups of people, in "ImageInfo.db": "PeopleGroup" (one row per group) and "PeopleGroupPeopleList"
// (one row per member, keyed by the group's peopleGroupGUID).
#pragma once

#include "library/storage/named_table.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class DBPeopleGroup {
public:
    int id = 0;  // given by SQLite on insert, not read back
    QString name;
    QString description;
    QDateTime createTime;
    QByteArray thumbnail;
    QString peopleGroupGUID;  // the key of the group's member rows
};

class DBPeopleGroupPeopleList {
public:
    int id = 0;  // given by SQLite on insert, not read back
    QString peopleGroupGUID;
    QString peopleGUID;  // the member's PeopleInfo peopleGUID
};

inline constexpr TableNames kPeopleGroupNames{
    "ImageInfo", "ImageInfo.db", "PeopleGroup", DataSide::Photo,
    "CREATE TABLE [PeopleGroup] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[description] TEXT NULL,"
    "[createTime] TEXT NULL,[thumbnail] BLOB NULL,[peopleGroupGUID] TEXT NULL)"};

inline constexpr TableNames kPeopleGroupPeopleListNames{
    "ImageInfo", "ImageInfo.db", "PeopleGroupPeopleList", DataSide::Photo,
    "CREATE TABLE [PeopleGroupPeopleList] ([id] INTEGER PRIMARY KEY NOT NULL,[peopleGroupGUID] TEXT NULL,"
    "[peopleGUID] TEXT NULL)"};

class PeopleGroupDB : public NamedTable<kPeopleGroupNames> {
public:
    bool insertRecord(DBPeopleGroup* record);
    // No update of group rows is defined: runs nothing, false.
    bool updateRecord(DBPeopleGroup* record);
    // Deletes every group row with that identifier; member rows stay.
    bool deleteRecord(QString& peopleGroupGUID);
};

class PeopleGroupPeopleListDB : public NamedTable<kPeopleGroupPeopleListNames> {
public:
    bool insertRecord(DBPeopleGroupPeopleList* record);
    // No update of member rows is defined: runs nothing, false.
    bool updateRecord(DBPeopleGroupPeopleList* record);
    // Deletes every member row of that group.
    bool deleteRecord(QString& peopleGroupGUID);
};
