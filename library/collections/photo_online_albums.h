// The online albums in memory: QVXPhotoOnlineAlbum copies loaded from "OnlineAlbumInfo" with their
// photos from "OnlineAlbumFileList", kept in step with both tables, every addition, update and
// removal announced by a signal. The stored albums live on the application's main thread.
#pragma once

#include "library/collections/album_collection.h"
#include "library/collections/album_kinds.h"
#include "library/collections/photo_online_album.h"

#include <QObject>
#include <QVector>

class QVXPhotoOnlineAlbums : public QObject, private AlbumCollection<OnlineAlbumKind, QVXPhotoOnlineAlbum> {
    Q_OBJECT

public:
    // Albums find their photos in `photoOnlineFiles`, which must outlive the collection.
    explicit QVXPhotoOnlineAlbums(QVXPhotoOnlineFiles* photoOnlineFiles, QObject* parent = nullptr);
    ~QVXPhotoOnlineAlbums() override;

    // The list, its changes, its buffer access, the first save, the update, the trash can and the
    // removal work as those of QVXPhotoAlbums (album_collection.h serves both); there is no lookup
    // by GUID, and the library load writes its repairs album by album.
    int photoOnlineAlbumsCount();
    QVXPhotoOnlineAlbum* getOnlineAlbum(int index);
    bool addPhotoOnlineAlbum(QVXPhotoOnlineAlbum* album);
    bool updatePhotoOnlineAlbum(QVXPhotoOnlineAlbum* album);
    bool deletePhotoOnlineAlbum(QVXPhotoOnlineAlbum* album);
    void lockBuffer();
    void unlockBuffer();
    void copyBuffer(QVector<QVXPhotoOnlineAlbum*>& buffer);

    // The albums outside the trash can that hold a photo of the online photo collection, once per
    // collection, repairing rows found by path; `cancel` (may be null) is asked after each album.
    void loadOnlineAlbumsFromDatabase(CIsLoadCancled* cancel);
    // The albums in the trash can, their photos found by id; adds them again on every call.
    void loadDeletedOnlineAlbumsFromDatabase();

    bool addPhotoOnlineAlbumToDB(QVXPhotoOnlineAlbum* album);
    bool updatePhotoOnlineAlbumToDB(QVXPhotoOnlineAlbum* album, QOnlineAlbumUpdateFlag flags);
    bool sendPhotoOnlineAlbumToTrashcan(QVXPhotoOnlineAlbum* album);
    bool restorePhotoOnlineAlbumToLib(QVXPhotoOnlineAlbum* album);
    bool deletePhotoOnlineAlbumFromDB(QVXPhotoOnlineAlbum* album);

    // Over the calling thread's connections of "OnlineAlbumInfo" and "OnlineAlbumFileList".
    void threadOpenConnection();
    void threadCloseConnection();
    void beginTransaction();
    void endTransaction();
    void synchronousOff();
    void synchronousOn();

signals:
    void photoOnlineAlbumAdded(int iIndex, QVXPhotoOnlineAlbum* pPhotoOnlineAlbum);
    void photoOnlineAlbumUpdated(int iIndex, QVXPhotoOnlineAlbum* pPhotoOnlineAlbum);
    void photoOnlineAlbumDeleted(QVXPhotoOnlineAlbum* pPhotoOnlineAlbum);
    void isLoadDatabaseCanceled(bool& bCanceled);

private:
    void announceAdded(int index, QVXPhotoOnlineAlbum* album) override { emit photoOnlineAlbumAdded(index, album); }
    void announceUpdated(int index, QVXPhotoOnlineAlbum* album) override
    {
        emit photoOnlineAlbumUpdated(index, album);
    }
    void announceDeleted(QVXPhotoOnlineAlbum* album) override { emit photoOnlineAlbumDeleted(album); }
};
