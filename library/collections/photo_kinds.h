// The two kinds of photo collection for the shared collection code (photo_collection.h): the
// library's photos over "ImageInfo" and the "ImageThumbnail" files, and the photos of the online
// albums over "OnlineImageInfo" and the "OnlineImageThumbnail" files.
#pragma once

#include "library/collections/photo_file.h"
#include "library/collections/photo_online_file.h"
#include "library/collections/photo_tables.h"

#include <QSqlQuery>

#include <array>

struct PhotoFileKind {
    using Item = QVXPhotoFile;
    using Record = DBImageInfo;
    using Thumbnail = DBImageThumbnail;
    struct Keys {
        static int id(const Item& item) { return item.dbImageInfo.id; }
        static const QString* path(const Item& item) { return &item.dbImageInfo.fullPath; }
    };

    static Record& record(Item& item) { return item.dbImageInfo; }
    static ImageInfoDB& infoTable() { return ImageInfoTable(); }
    static std::array<ImageThumbnailDB*, 4> thumbnailTables() { return PhotoThumbnailTables(); }
    // An "ImageInfo" row by column position, in the table's column order.
    static Record readRow(const QSqlQuery& row);
    // The tag and address counts and the album lists are the caller's steps (the service root's
    // collections), not rows of this kind's files.
    static void deleteMemberships(const Record&) {}
};

struct PhotoOnlineFileKind {
    using Item = QVXPhotoOnlineFile;
    using Record = DBOnlineImageInfo;
    using Thumbnail = DBOnlineImageThumbnail;
    struct Keys {
        static int id(const Item& item) { return item.dbOnlineImageInfo.id; }
        static const QString* path(const Item& item) { return &item.dbOnlineImageInfo.fullPath; }
    };

    static Record& record(Item& item) { return item.dbOnlineImageInfo; }
    static OnlineImageInfoDB& infoTable() { return OnlineImageInfoTable(); }
    static std::array<OnlineImageThumbnailDB*, 4> thumbnailTables() { return OnlineThumbnailTables(); }
    // An "OnlineImageInfo" row by column position, in the table's column order.
    static Record readRow(const QSqlQuery& row);
    // The photo's rows in the online album lists.
    static void deleteMemberships(const Record& record);
};
