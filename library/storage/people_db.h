// The people of the photo library, in "MediaInfo.db": "PeopleInfo" (one row per person) and
// "PeopleFace" (one row per face assigned to a person; a face is its picture's path and rectangle).
// Readers take whole rows by column position, so the column order is binding.
#pragma once

#include "library/storage/named_table.h"

#include <QByteArray>
#include <QString>

// A "PeopleInfo" row without its "face" column, which this library leaves NULL.
class PEOPLE_INFO {
public:
    int id = 0;
    QString name;
    QString email;
    QString description;
    QString peopleGUID;
};

class PEOPLE_FACE {
public:
    int id = 0;
    QString fullPath;
    int fileID = 0;
    QString peopleGUID;  // the person's PeopleInfo peopleGUID
    int left = 0;        // the face's rectangle in picture pixels
    int top = 0;
    int right = 0;
    int bottom = 0;
    QString name;
    QByteArray FaceThumbnail;
};

inline constexpr TableNames kPeopleInfoNames{
    "PeopleInfo", "MediaInfo.db", "PeopleInfo", DataSide::Photo,
    "CREATE TABLE [PeopleInfo] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[email] TEXT NULL,"
    "[face] BLOB NULL,[description] TEXT NULL,[peopleGUID] TEXT NULL)"};

inline constexpr TableNames kPeopleFaceNames{
    "PeopleInfo", "MediaInfo.db", "PeopleFace", DataSide::Photo,
    "CREATE TABLE [PeopleFace] ([id] INTEGER PRIMARY KEY NOT NULL,[fullPath] TEXT NULL,[fileID] INTEGER NULL,"
    "[peopleGUID] TEXT NULL,[left] INTEGER NULL,[top] INTEGER NULL,[right] INTEGER NULL,[bottom] INTEGER NULL,"
    "[name] TEXT NULL,[FaceThumbnail] BLOB NULL)"};

class PeopleInfoDB : public NamedTable<kPeopleInfoNames> {
public:
    bool insertRecord(PEOPLE_INFO* record);
    // No update of person rows is defined: runs nothing, false.
    bool updateRecord(PEOPLE_INFO* record);
    // Deletes every person with exactly that name.
    bool deleteRecord(QString& name);
};

class PeopleFaceDB : public NamedTable<kPeopleFaceNames> {
public:
    // The table has no index: true, nothing done.
    bool createIndex();
    bool insertRecord(PEOPLE_FACE* record);
    // Sets the name of every face with the record's path and rectangle.
    bool updateRecord(PEOPLE_FACE* record);
    bool deleteRecord(int id);
    // Deletes every face with the record's path and rectangle.
    bool deleteRecord(PEOPLE_FACE record);
};
