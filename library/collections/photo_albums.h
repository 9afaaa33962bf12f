// The library's photo albums in memory: QVXPhotoAlbum copies loaded from "AlbumInfo" with their
// photos from "AlbumFileList", kept in step with both tables, every addition, update and removal
// announced by a signal. The stored albums live on the application's main thread. The library load
// repairs member rows whose photo moved to another id or path, and removes those whose photo has
// left the library for good.
#pragma once

#include "library/collections/album_collection.h"
#include "library/collections/album_kinds.h"
#include "library/collections/photo_album.h"

#include <QObject>
#include <QVector>

class QVXPhotoAlbums : public QObject, private AlbumCollection<PhotoAlbumKind, QVXPhotoAlbum> {
    Q_OBJECT

public:
    // Albums find their photos in `photoFiles`, which must outlive the collection.
    explicit QVXPhotoAlbums(QVXPhotoFiles* photoFiles, QObject* parent = nullptr);
    ~QVXPhotoAlbums() override;

    int photoAlbumsCount();
    QVXPhotoAlbum* getAlbum(int index);  // null outside 0 to count - 1
    // The first album whose GUID is the text in any case; null when none.
    QVXPhotoAlbum* getAlbum(QString& albumGUID);

    // Stores a copy of the album and announces it (with the lock held); false when it cannot be
    // allocated.
    bool addPhotoAlbum(QVXPhotoAlbum* album);
    // Copies the album over the first stored album with its id and announces that one, or -1 and
    // null when none has it. Always true.
    bool updatePhotoAlbum(QVXPhotoAlbum* album);
    // Takes the first stored album with the album's id out of the list and announces the argument.
    // Always true.
    bool deletePhotoAlbum(QVXPhotoAlbum* album);

    // copyBuffer takes no lock of its own: the caller holds lockBuffer around it.
    void lockBuffer();
    void unlockBuffer();
    void copyBuffer(QVector<QVXPhotoAlbum*>& buffer);

    // The albums outside the trash can that hold a photo of the photo collection, once per
    // collection; `cancel` (may be null) is asked after each album stored.
    void loadAlbumsFromDatabase(CIsLoadCancled* cancel);
    // The albums in the trash can, their photos found by id; adds them again on every call.
    void loadDeletedAlbumsFromDatabase();

    // The first save of a new album: its rows (all or none), its new id (into the caller's record),
    // a stored copy; false, with nothing stored, when the rows were not written. True for null.
    bool addPhotoAlbumToDB(QVXPhotoAlbum* album);
    // Writes the flagged columns (and member rows) and replaces the stored album. Always true.
    bool updatePhotoAlbumToDB(QVXPhotoAlbum* album, QAlbumUpdateFlag flags);
    // Mark the album's row as in the trash can or not, and take the album out of this collection;
    // whether the row's statement ran. The member rows stay.
    bool sendPhotoAlbumToTrashcan(QVXPhotoAlbum* album);
    bool restorePhotoAlbumToLib(QVXPhotoAlbum* album);
    // Deletes the album's row and member rows and takes it out of this collection; false when the
    // album row's statement did not run.
    bool deletePhotoAlbumFromDB(QVXPhotoAlbum* album);
    // Takes a photo's path out of every album and deletes the albums of this collection left
    // without a member. Always true.
    bool delRecordFromAlbFileListDB(QString& fullPath);

    // Over the calling thread's connections of "AlbumInfo" and "AlbumFileList".
    void threadOpenConnection();
    void threadCloseConnection();
    void beginTransaction();
    void endTransaction();
    void synchronousOff();
    void synchronousOn();

signals:
    void photoAlbumAdded(int iIndex, QVXPhotoAlbum* pPhotoAlbum);
    void photoAlbumUpdated(int iIndex, QVXPhotoAlbum* pPhotoAlbum);
    void photoAlbumDeleted(QVXPhotoAlbum* pPhotoAlbum);
    void isLoadDatabaseCanceled(bool& bCanceled);

private:
    void announceAdded(int index, QVXPhotoAlbum* album) override { emit photoAlbumAdded(index, album); }
    void announceUpdated(int index, QVXPhotoAlbum* album) override { emit photoAlbumUpdated(index, album); }
    void announceDeleted(QVXPhotoAlbum* album) override { emit photoAlbumDeleted(album); }
};
