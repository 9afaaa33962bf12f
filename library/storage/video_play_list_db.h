// The video playlists, in "VideoInfo.db": "VideoPlayList" (one row per playlist) and
// "VideoPlayListMapping" (one row per entry, keyed by the playlist's albumGUID). A playlist's order
// is the ascending id order of its entries.
#pragma once

#include "library/storage/db_base_info.h"
#include "library/storage/member_list_table.h"
#include "library/storage/named_table.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class DBVideoPlayListInfo : public DBBaseInfo {
public:
    QString name;
    QString description;
    QDateTime createTime;
    QByteArray thumbnail;
    QString albumGUID;  // the key of the playlist's entries
    QDateTime modifyTime;
    bool fIsDeleted = false;  // in the trash can
    int rating = 0;
};

class DBVideoPlayListMappingInfo : public DBBaseInfo {
public:
    QString albumGUID;
    QString fullPath;
    int fileID = 0;  // the video's VideoInfo id; the column is TEXT and holds it as decimal text
};

inline constexpr TableNames kVideoPlayListNames{
    "VideoInfo", "VideoInfo.db", "VideoPlayList", DataSide::Video,
    "CREATE TABLE [VideoPlayList] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[description] TEXT NULL,"
    "[createTime] TEXT NULL,[thumbnail] BLOB NULL,[albumGUID] TEXT NULL,[modifyTime] TEXT NULL,"
    "[fIsDeleted] INTEGER NULL,[rating] INTEGER NULL)"};

inline constexpr TableNames kVideoPlayListMappingNames{
    "VideoInfo", "VideoInfo.db", "VideoPlayListMapping", DataSide::Video,
    "CREATE TABLE [VideoPlayListMapping] ([id] INTEGER PRIMARY KEY NOT NULL,[albumGUID] TEXT NULL,"
    "[fullPath] TEXT NULL,[fileID] TEXT NULL)"};

class VideoPlayListDB : public NamedTable<kVideoPlayListNames> {
public:
    // Inserts one row; on success the record's id becomes the new row's id. A failed insert leaves
    // the record unchanged.
    bool insertRecord(DBVideoPlayListInfo* record);
    // Playlist rows change through the playlist collection's own statements: runs nothing, false.
    bool updateRecord(DBVideoPlayListInfo* record);
    // Deletes every playlist row with that GUID; entries stay.
    bool deleteRecord(QString& albumGUID);
};

inline constexpr MemberListStatements kVideoPlayListMappingStatements{
    "INSERT INTO VideoPlayListMapping(albumGUID, fullPath, fileID) VALUES(?, ?, ?)",
    "update VideoPlayListMapping set fileID=? where id=?", "DELETE FROM VideoPlayListMapping where albumGUID=?"};

// Inserting an entry gives the record the new row's id; a failed insert leaves the record unchanged.
class VideoPlayListMappingDB
    : public NamedTable<kVideoPlayListMappingNames,
                        MemberListTable<DBVideoPlayListMappingInfo, kVideoPlayListMappingStatements,
                                        IdOnInsert::GiveBack>> {
public:
    using MemberListTable::deleteRecord;
    bool deleteRecord(int id);
};
