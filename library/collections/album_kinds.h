// The two kinds of photo album for the shared member-row code (album_rows.h): the library's albums
// over "AlbumInfo" and "AlbumFileList", and the online albums over "OnlineAlbumInfo" and
// "OnlineAlbumFileList". Each names the album's view of its photos (the album type is complete
// where that is used).
#pragma once

#include "library/collections/photo_files.h"
#include "library/collections/photo_online_files.h"
#include "library/storage/database_service.h"

#include <QSqlQuery>

struct PhotoAlbumKind {
    using Record = DBAlbumInfo;
    using Member = DBAlbumFileList;
    using Item = QVXPhotoFile;
    using Items = QVXPhotoFiles;

    static AlbumInfoDB& infoTable() { return *getDatabaseService()->getAlbumInfoDB(); }
    static AlbumFileListDB& listTable() { return *getDatabaseService()->getAlbumFileListDB(); }
    static int idOf(const Item& photo) { return photo.dbImageInfo.id; }
    static QString pathOf(const Item& photo) { return photo.dbImageInfo.fullPath; }
    static Item* findById(Items& photos, int id) { return photos.findPhotoFileByID(id); }
    static Item* findByPath(Items& photos, QString& path) { return photos.findPhotoFile(path); }
    // A photo found by the row's id is the row's photo only while its path is the row's (in any case).
    static bool isRowPhoto(const Item& photo, const QString& rowPath)
    {
        return photo.dbImageInfo.fullPath.compare(rowPath, Qt::CaseInsensitive) == 0;
    }
    static void readRecord(const QSqlQuery& row, Record& r);
    // The album's own view of its photos.
    template <class Album>
    static auto& viewOf(Album& album)
    {
        return *album.getQVXPhotoFilesSort();
    }
};

struct OnlineAlbumKind {
    using Record = DBOnlineAlbumInfo;
    using Member = DBOnlineAlbumFileList;
    using Item = QVXPhotoOnlineFile;
    using Items = QVXPhotoOnlineFiles;

    static OnlineAlbumInfoDB& infoTable() { return *getDatabaseService()->getOnlineAlbumInfoDB(); }
    static OnlineAlbumFileListDB& listTable() { return *getDatabaseService()->getOnlineAlbumFileListDB(); }
    static int idOf(const Item& photo) { return photo.dbOnlineImageInfo.id; }
    static QString pathOf(const Item& photo) { return photo.dbOnlineImageInfo.fullPath; }
    static Item* findById(Items& photos, int id) { return photos.findPhotoOnlineFileByID(id); }
    static Item* findByPath(Items& photos, QString& path) { return photos.findPhotoOnlineFile(path); }
    // The id alone decides.
    static bool isRowPhoto(const Item&, const QString&) { return true; }
    static void readRecord(const QSqlQuery& row, Record& r);
    template <class Album>
    static auto& viewOf(Album& album)
    {
        return *album.getQVXPhotoOnlineFilesSort();
    }
};
