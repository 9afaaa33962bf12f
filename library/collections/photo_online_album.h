// An online album of the local catalogue in memory: its "OnlineAlbumInfo" row and a view of its
// photos, which point to the items of the online photo collection.
#pragma once

#include "library/collections/photo_online_files_sort.h"
#include "library/storage/online_album_db.h"

#include <QMetaType>
#include <QObject>

class QVXPhotoOnlineFiles;

class QVXPhotoOnlineAlbum : public QObject {
    Q_OBJECT

public:
    // The album finds its photos in `onlineFiles` (not owned, may be null).
    explicit QVXPhotoOnlineAlbum(QVXPhotoOnlineFiles* onlineFiles);
    ~QVXPhotoOnlineAlbum() override;

    // Copies the record and the photo list (the same photos in the same order).
    QVXPhotoOnlineAlbum& operator=(QVXPhotoOnlineAlbum& other);

    int getPhotoOnlineFilesCount();
    QVXPhotoOnlineFilesSort* getQVXPhotoOnlineFilesSort();
    // The album caches no pictures of its own.
    void saveMemory() {}

    DBOnlineAlbumInfo dbOnlineAlbumInfo;

private:
    QVXPhotoOnlineFilesSort photoOnlineFilesSort;
    QVXPhotoOnlineFiles* photoOnlineFiles;
};

Q_DECLARE_METATYPE(QVXPhotoOnlineAlbum*)
