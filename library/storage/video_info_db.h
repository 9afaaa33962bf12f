// The video table "VideoInfo" of "VideoInfo.db": one row per video of the library and one per clip
// cut from a video (same fullPath, other markIn and markOut).
#pragma once

#include "library/storage/db_base_info.h"
#include "library/storage/named_table.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class DBVideoInfo : public DBBaseInfo {
public:
    QString name;
    QString description;
    QString fullPath;
    qint64 fileSize = 0;
    QString format;  // the file's extension without the dot
    QDateTime createDate;
    QDateTime accessDate;
    QDateTime modifyDate;
    int rating = 0;
    int resolutionX = 0;
    int resolutionY = 0;
    int duration = 0;  // milliseconds
    int aspectRatioX = 0;
    int aspectRatioY = 0;
    QString artist;
    QString genre;
    QByteArray thumbnail;  // the bytes of a BMP file
    int year = 0;
    QDateTime lastPlayed;
    int mostPlayed = 0;
    bool fIsDeleted = false;  // in the trash can
    bool fIsEdited = false;
    QString originalPath;
    bool fIsCaptured = false;  // in the video roll
    int markIn = -1;           // clip bounds; -1 and -1: the whole file
    int markOut = -1;
};

inline constexpr TableNames kVideoInfoNames{
    "VideoInfo", "VideoInfo.db", "VideoInfo", DataSide::Video,
    "CREATE TABLE [VideoInfo] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[description] TEXT NULL,"
    "[fullPath] TEXT NULL,[fileSize] BIGINT NULL,[format] TEXT NULL,[createDate] TEXT NULL,[accessDate] TEXT NULL,"
    "[modifyDate] TEXT NULL,[rating] INTEGER NULL,[resolutionX] INTEGER NULL,[resolutionY] INTEGER NULL,"
    "[duration] INTEGER NULL,[aspectRatioX] INTEGER NULL,[aspectRatioY] INTEGER NULL,[artist] TEXT NULL,"
    "[genre] TEXT NULL,[thumbnail] BLOB NULL,[year] INTEGER NULL,[lastPlayed] TEXT NULL,[mostPlayed] INTEGER NULL,"
    "[fIsDeleted] INTEGER NULL,[fIsEdited] INTEGER NULL,[originalPath] TEXT NULL,[fIsCaptured] INTEGER NULL,"
    "[markIn] INTEGER NULL,[markOut] INTEGER NULL)"};

class VideoInfoDB : public NamedTable<kVideoInfoNames> {
public:
    bool createIndex();
    // Inserts one row; on success the record's id becomes the new row's id. A failed insert leaves
    // the record unchanged.
    bool insertRecord(DBVideoInfo* record);
    // Deletes every row with that path, clips included.
    bool deleteRecord(QString& fullPath);
};
