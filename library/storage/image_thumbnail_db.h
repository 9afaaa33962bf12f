// The photo thumbnail tables: "ImageThumbnail" in four files, one per size (fits 64, 128, 256 and
// 384 pixels), each row the thumbnail of one picture, keyed by the picture's path.
#pragma once

#include "library/storage/named_table.h"
#include "library/storage/thumbnail_table.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class DBImageThumbnail {
public:
    int id = 0;  // given by SQLite on insert, not read back
    QString fullPath;
    QDateTime mediaModifyDate;  // of the picture the thumbnail was made from
    QByteArray thumbnail;       // the bytes of a complete BMP file
    QDateTime recordTimestamp;  // when the row was written
};

inline constexpr ThumbnailStatements kImageThumbnailStatements{
    "INSERT INTO ImageThumbnail(fullPath, mediaModifyDate, thumbnail, recordTimestamp) VALUES(?, ?, ?, ?)",
    "update ImageThumbnail set mediaModifyDate=?, thumbnail=?, recordTimestamp=? where fullPath=?",
    "DELETE FROM ImageThumbnail where fullPath=?",
    "CREATE INDEX [IDX_ImageThumbnail_fullPath] ON [ImageThumbnail] ([fullPath] ASC);"};

class ImageThumbnailDB : public ThumbnailTable<DBImageThumbnail, kImageThumbnailStatements> {};

inline constexpr char kImageThumbnailCreate[] =
    "CREATE TABLE [ImageThumbnail] ([id] INTEGER PRIMARY KEY NOT NULL,[fullPath] TEXT NULL,"
    "[mediaModifyDate] TEXT NULL,[thumbnail] BLOB NULL,[recordTimestamp] TEXT NULL)";

inline constexpr TableNames kImageThumbnailMiniNames{"ImageThumbnail_Mini", "ImageThumbnail_Mini.db",
                                                     "ImageThumbnail", DataSide::Photo, kImageThumbnailCreate};
inline constexpr TableNames kImageThumbnailSmallNames{"ImageThumbnail_Small", "ImageThumbnail_Small.db",
                                                      "ImageThumbnail", DataSide::Photo, kImageThumbnailCreate};
inline constexpr TableNames kImageThumbnailMediumNames{"ImageThumbnail_Medium", "ImageThumbnail_Medium.db",
                                                       "ImageThumbnail", DataSide::Photo, kImageThumbnailCreate};
inline constexpr TableNames kImageThumbnailLargeNames{"ImageThumbnail_Large", "ImageThumbnail_Large.db",
                                                      "ImageThumbnail", DataSide::Photo, kImageThumbnailCreate};

class ImageThumbnailMiniDB : public NamedTable<kImageThumbnailMiniNames, ImageThumbnailDB> {};
class ImageThumbnailSmallDB : public NamedTable<kImageThumbnailSmallNames, ImageThumbnailDB> {};
class ImageThumbnailMediumDB : public NamedTable<kImageThumbnailMediumNames, ImageThumbnailDB> {};
class ImageThumbnailLargeDB : public NamedTable<kImageThumbnailLargeNames, ImageThumbnailDB> {};
