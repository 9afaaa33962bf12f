// The online albums of the local catalogue in memory: QVXPhotoOnlineAlbum items, each a copy that the collection owns,
// every addition, update and removal announced by a signal (emitted with the buffer lock released).
// The album views copy the list under the buffer lock and then follow the signals.
#pragma once

#include "library/collections/held_albums.h"
#include "library/collections/photo_online_album.h"

#include <QObject>
#include <QVector>

class QVXPhotoOnlineFiles;

class QVXPhotoOnlineAlbums : public QObject {
    Q_OBJECT

public:
    // Albums of this collection find their photos in `onlineFiles` (not owned, may be null).
    explicit QVXPhotoOnlineAlbums(QVXPhotoOnlineFiles* onlineFiles, QObject* parent = nullptr);
    ~QVXPhotoOnlineAlbums() override;

    int photoOnlineAlbumsCount();
    QVXPhotoOnlineAlbum* getOnlineAlbum(int index);  // null outside 0 to count - 1

    // For a caller that reads the list in one go: copyBuffer takes no lock of its own.
    void lockBuffer();
    void unlockBuffer();
    void copyBuffer(QVector<QVXPhotoOnlineAlbum*>& buffer);

    // Stores a copy of the album and announces it; false when it cannot be allocated.
    bool addPhotoOnlineAlbum(QVXPhotoOnlineAlbum* album);
    // Copies the album into the stored one with its id; announces it, or -1 and null. Always true.
    bool updatePhotoOnlineAlbum(QVXPhotoOnlineAlbum* album);
    // Takes the stored album with its id out of the list and announces the argument. Always true.
    bool deletePhotoOnlineAlbum(QVXPhotoOnlineAlbum* album);

signals:
    void photoOnlineAlbumAdded(int iIndex, QVXPhotoOnlineAlbum* pPhotoOnlineAlbum);
    void photoOnlineAlbumUpdated(int iIndex, QVXPhotoOnlineAlbum* pPhotoOnlineAlbum);
    void photoOnlineAlbumDeleted(QVXPhotoOnlineAlbum* pPhotoOnlineAlbum);

private:
    static int idOf(const QVXPhotoOnlineAlbum& album) { return album.dbOnlineAlbumInfo.id; }

    QVXPhotoOnlineFiles* photoOnlineFiles;
    HeldAlbums<QVXPhotoOnlineAlbum, &QVXPhotoOnlineAlbums::idOf> m_albums;
};
