// The photos of the online-album catalogue: "OnlineImageInfo" in "OnlineMediaInfo.db", and their
// thumbnails, "OnlineImageThumbnail" in four files, one per size. Readers take whole rows by column
// position, so the column order is binding.
#pragma once

#include "library/storage/named_table.h"
#include "library/storage/thumbnail_table.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class DBOnlineImageInfo {
public:
    int id = 0;  // given by SQLite on insert, not read back
    QString name;
    QString fullPath;
    qint64 fileSize = 0;
    QDateTime mediaModifyDate;
    int mediaRating = 0;
    QString mediaTag;
    QString mediaComment;
    QString exifDate;  // stored as text in spite of the column's INTEGER type
    int orientation = 0;
    double latitude = 10000.0;  // the three position columns are TEXT and hold the numbers as text
    double longitude = 10000.0;
    double altitude = -10000000.0;
    QString address;
    QString category;
    QString imageId;
    QString syncUrl;
    bool faceDetected = false;
    bool fIsDeleted = false;  // in the trash can
    bool fIsEdited = false;
    QString originalPath;
    bool fIsLocalLost = false;
    int fRotateAngle = 0;
};

class DBOnlineImageThumbnail {
public:
    int id = 0;  // given by SQLite on insert, not read back
    QString fullPath;
    QDateTime mediaModifyDate;
    QByteArray thumbnail;
    QDateTime recordTimestamp;
};

inline constexpr TableNames kOnlineImageInfoNames{
    "OnlineImageInfo", "OnlineMediaInfo.db", "OnlineImageInfo", DataSide::Photo,
    "CREATE TABLE [OnlineImageInfo] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[fullPath] TEXT NULL,"
    "[fileSize] BIGINT NULL,[mediaModifyDate] TIMESTAMP DEFAULT CURRENT_TIMESTAMP NULL,[mediaRating] INTEGER NULL,"
    "[mediaTag] TEXT NULL,[mediaComment] TEXT NULL,[exifDate] INTEGER NULL,[orientation] INTEGER NULL,"
    "[latitude] TEXT NULL,[longitude] TEXT NULL,[altitude] TEXT NULL,[address] TEXT NULL,[category] TEXT NULL,"
    "[imageId] TEXT NULL,[syncUrl] TEXT NULL,[faceDetected] INTEGER NULL,[fIsDeleted] INTEGER NULL,"
    "[fIsEdited] INTEGER NULL,[originalPath] TEXT NULL,[fIsLocalLost] INTEGER NULL,[fRotateAngle] INTEGER NULL)"};

class OnlineImageInfoDB : public NamedTable<kOnlineImageInfoNames> {
public:
    bool createIndex();
    bool insertRecord(DBOnlineImageInfo* record);
    // Photo rows change through the collection's own statements: runs nothing, false.
    bool updateRecord(DBOnlineImageInfo* record);
    // Deletes every row with that path.
    bool deleteRecord(QString& fullPath);
    // Adds "fIsLocalLost" and "fRotateAngle" when `columns` lacks them; always true.
    bool upgradeDatabaseFrom(QStringList columns);
    bool upgradeDatabase();
};

inline constexpr ThumbnailStatements kOnlineImageThumbnailStatements{
    "INSERT INTO OnlineImageThumbnail(fullPath, mediaModifyDate, thumbnail, recordTimestamp) VALUES(?, ?, ?, ?)",
    "update OnlineImageThumbnail set mediaModifyDate=?, thumbnail=?, recordTimestamp=? where fullPath=?",
    "DELETE FROM OnlineImageThumbnail where fullPath=?",
    "CREATE INDEX [IDX_OnlineImageThumbnail_fullPath] ON [OnlineImageThumbnail] ([fullPath] ASC);"};

class OnlineImageThumbnailDB : public ThumbnailTable<DBOnlineImageThumbnail, kOnlineImageThumbnailStatements> {};

inline constexpr char kOnlineImageThumbnailCreate[] =
    "CREATE TABLE [OnlineImageThumbnail] ([id] INTEGER PRIMARY KEY NOT NULL,[fullPath] TEXT NULL,"
    "[mediaModifyDate] TEXT NULL,[thumbnail] BLOB NULL,[recordTimestamp] TEXT NULL)";

inline constexpr TableNames kOnlineImageThumbnailMiniNames{"OnlineImageThumbnail_Mini",
                                                           "OnlineImageThumbnail_Mini.db", "OnlineImageThumbnail",
                                                           DataSide::Photo, kOnlineImageThumbnailCreate};
inline constexpr TableNames kOnlineImageThumbnailSmallNames{"OnlineImageThumbnail_Small",
                                                            "OnlineImageThumbnail_Small.db", "OnlineImageThumbnail",
                                                            DataSide::Photo, kOnlineImageThumbnailCreate};
inline constexpr TableNames kOnlineImageThumbnailMediumNames{"OnlineImageThumbnail_Medium",
                                                             "OnlineImageThumbnail_Medium.db", "OnlineImageThumbnail",
                                                             DataSide::Photo, kOnlineImageThumbnailCreate};
inline constexpr TableNames kOnlineImageThumbnailLargeNames{"OnlineImageThumbnail_Large",
                                                            "OnlineImageThumbnail_Large.db", "OnlineImageThumbnail",
                                                            DataSide::Photo, kOnlineImageThumbnailCreate};

class OnlineImageThumbnailMiniDB : public NamedTable<kOnlineImageThumbnailMiniNames, OnlineImageThumbnailDB> {};
class OnlineImageThumbnailSmallDB : public NamedTable<kOnlineImageThumbnailSmallNames, OnlineImageThumbnailDB> {};
class OnlineImageThumbnailMediumDB : public NamedTable<kOnlineImageThumbnailMediumNames, OnlineImageThumbnailDB> {};
class OnlineImageThumbnailLargeDB : public NamedTable<kOnlineImageThumbnailLargeNames, OnlineImageThumbnailDB> {};
