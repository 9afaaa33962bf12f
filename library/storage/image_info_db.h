// The photo table "ImageInfo" of "ImageInfo.db": one row per picture file of the photo library.
#pragma once

#include "library/storage/named_table.h"

#include <QDateTime>
#include <QString>

// One "ImageInfo" row; the fields follow the table's columns.
class DBImageInfo {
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
    double latitude = 10000.0;      // 10000.0: no position
    double longitude = 10000.0;     // 10000.0: no position
    double altitude = -10000000.0;  // -10000000.0: no altitude
    QString address;
    bool faceDetected = false;
    bool fIsDeleted = false;
    bool fIsEdited = false;
    QString originalPath;
    bool fIsPhotoRoll = false;
    bool fIsLocalLost = false;
    int fRotateAngle = 0;
};

inline constexpr TableNames kImageInfoNames{
    "ImageInfo", "ImageInfo.db", "ImageInfo", DataSide::Photo,
    "CREATE TABLE [ImageInfo] ([id] INTEGER PRIMARY KEY NOT NULL,[name] TEXT NULL,[fullPath] TEXT NULL,"
    "[fileSize] BIGINT NULL,[mediaModifyDate] TIMESTAMP DEFAULT CURRENT_TIMESTAMP NULL,[mediaRating] INTEGER NULL,"
    "[mediaTag] TEXT NULL,[mediaComment] TEXT NULL,[exifDate] INTEGER NULL,[orientation] INTEGER NULL,"
    "[latitude] REAL NULL,[longitude] REAL NULL,[altitude] REAL NULL,[address] TEXT NULL,[faceDetected] INTEGER NULL,"
    "[fIsDeleted] INTEGER NULL,[fIsEdited] INTEGER NULL,[originalPath] TEXT NULL,[fIsPhotoRoll] INTEGER NULL,"
    "[fIsLocalLost] INTEGER NULL,[fRotateAngle] INTEGER NULL)"};

class ImageInfoDB : public NamedTable<kImageInfoNames> {
public:
    bool createIndex();
    bool insertRecord(DBImageInfo* record);
    // Deletes every row with that path.
    bool deleteRecord(QString& fullPath);
    // Adds "fIsLocalLost" and "fRotateAngle" when `columns` lacks them; always true.
    bool upgradeDatabaseFrom(QStringList columns);
    bool upgradeDatabase();
};
