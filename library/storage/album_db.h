// The photo albums: "AlbumInfo" (one row per album) and "AlbumFileList" (one row per photo of an
// album, keyed by the album's albumGUID), both in "PhotoAlbumInfo.db".
#pragma once

#include "library/storage/member_list_table.h"
#include "library/storage/named_table.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class DBAlbumInfo {
public:
    int id = 0;  // given by SQLite on insert, not read back
    QString name;
    QString description;
    QDateTime createTime;
    QByteArray thumbnail;
    QString albumGUID;  // the key of the album's member rows
    QDateTime modifyTime;
    bool fIsDeleted = false;  // in the trash can
    int albumRating = 0;
    QString category;
    int ssDuration = -1;  // slide-show settings; -1 means not set
    int ssColor = -1;
    int ssTransition = -1;
    bool ssFIsMusicOn = false;
    int ssMusicCount = 0;
    QString ssMusicFullPathList;
    bool ssFIsRepeated = false;
    bool ssFIsShuffled = false;
};

class DBAlbumFileList {
public:
    int id = 0;  // given by SQLite on insert, not read back
    QString albumGUID;
    QString fullPath;
    int fileID = 0;  // the photo's ImageInfo id; the column is TEXT and holds it as decimal text
};

inline constexpr TableNames kAlbumInfoNames{
    "AlbumInfo", "PhotoAlbumInfo.db", "AlbumInfo", DataSide::Photo,
    "CREATE TABLE [AlbumInfo] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[description] TEXT NULL,"
    "[createTime] TEXT NULL,[thumbnail] BLOB NULL,[albumGUID] TEXT NULL,[modifyTime] TEXT NULL,"
    "[fIsDeleted] INTEGER NULL,[albumRating] INTEGER NULL,[category] TEXT NULL,[ssDuration] INTEGER NULL,"
    "[ssColor] INTEGER NULL,[ssTransition] INTEGER NULL,[ssFIsMusicOn] INTEGER NULL,[ssMusicCount] INTEGER NULL,"
    "[ssMusicFullPathList] TEXT NULL,[ssFIsRepeated] INTEGER NULL,[ssFIsShuffled] INTEGER NULL)"};

inline constexpr TableNames kAlbumFileListNames{
    "AlbumInfo", "PhotoAlbumInfo.db", "AlbumFileList", DataSide::Photo,
    "CREATE TABLE [AlbumFileList] ([id] INTEGER PRIMARY KEY NOT NULL,[albumGUID] TEXT NULL,[fullPath] TEXT NULL,"
    "[fileID] TEXT NULL)"};

class AlbumInfoDB : public NamedTable<kAlbumInfoNames> {
public:
    bool insertRecord(DBAlbumInfo* record);
    // Album rows change through the album collection's own statements: runs nothing, false.
    bool updateRecord(DBAlbumInfo* record);
    // Deletes every album row with that GUID; member rows stay.
    bool deleteRecord(QString& albumGUID);
};

inline constexpr MemberListStatements kAlbumFileListStatements{
    "INSERT INTO AlbumFileList(albumGUID, fullPath, fileID) VALUES(?, ?, ?)",
    "update AlbumFileList set fileID=? where id=?", "DELETE FROM AlbumFileList where albumGUID=?"};

class AlbumFileListDB
    : public NamedTable<kAlbumFileListNames,
                        MemberListTable<DBAlbumFileList, kAlbumFileListStatements, IdOnInsert::Keep>> {
public:
    bool delRecordBy(int id);
};
