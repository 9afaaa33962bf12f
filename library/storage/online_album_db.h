// The local catalogue of online albums, in "OnlineAlbumInfo.db": "OnlineAlbumInfo" (one row per
// album) and "OnlineAlbumFileList" (one row per photo of an album, keyed by the album's albumGUID).
// Readers take whole rows by column position, so the column order is binding.
#pragma once

#include "library/storage/member_list_table.h"
#include "library/storage/named_table.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class DBOnlineAlbumInfo {
public:
    int id = 0;  // given by SQLite on insert, not read back
    QString name;
    QString description;
    QDateTime createTime;
    QByteArray thumbnail;
    QString albumGUID;  // the album's key in this catalogue
    QDateTime modifyTime;
    bool fIsDeleted = false;  // in the trash can
    int albumRating = 0;
    QString albumId;
    QString category;
};

class DBOnlineAlbumFileList {
public:
    int id = 0;
    QString albumGUID;
    QString fullPath;
    int fileID = 0;  // the photo's OnlineImageInfo id; the column is TEXT and holds it as decimal text
};

inline constexpr TableNames kOnlineAlbumInfoNames{
    "OnlineAlbumInfo", "OnlineAlbumInfo.db", "OnlineAlbumInfo", DataSide::Photo,
    "CREATE TABLE [OnlineAlbumInfo] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[description] TEXT NULL,"
    "[createTime] TEXT NULL,[thumbnail] BLOB NULL,[albumGUID] TEXT NULL,[modifyTime] TEXT NULL,"
    "[fIsDeleted] INTEGER NULL,[albumRating] INTEGER NULL,[albumId] TEXT NULL,[category] TEXT NULL)"};

inline constexpr TableNames kOnlineAlbumFileListNames{
    "OnlineAlbumInfo", "OnlineAlbumInfo.db", "OnlineAlbumFileList", DataSide::Photo,
    "CREATE TABLE [OnlineAlbumFileList] ([id] INTEGER PRIMARY KEY NOT NULL,[albumGUID] TEXT NULL,"
    "[fullPath] TEXT NULL,[fileID] TEXT NULL)"};

class OnlineAlbumInfoDB : public NamedTable<kOnlineAlbumInfoNames> {
public:
    bool insertRecord(DBOnlineAlbumInfo* record);
    // Album rows change through the album collection's own statements: runs nothing, false.
    bool updateRecord(DBOnlineAlbumInfo* record);
    // Deletes every album row with that GUID; its photo rows stay.
    bool deleteRecord(QString& albumGUID);
};

inline constexpr MemberListStatements kOnlineAlbumFileListStatements{
    "INSERT INTO OnlineAlbumFileList(albumGUID, fullPath, fileID) VALUES(?, ?, ?)",
    "update OnlineAlbumFileList set fileID=? where id=?", "DELETE FROM OnlineAlbumFileList where albumGUID=?"};

class OnlineAlbumFileListDB
    : public NamedTable<kOnlineAlbumFileListNames,
                        MemberListTable<DBOnlineAlbumFileList, kOnlineAlbumFileListStatements, IdOnInsert::Keep>> {};
