// The library's photo albums in memory: QVXPhotoAlbum items, each a copy that the collection owns,
// every addition, update and removal announced by a signal (emitted with the buffer lock released).
// The album views copy the list under the buffer lock and then follow the signals.
#pragma once

#include "library/collections/held_albums.h"
#include "library/collections/photo_album.h"

#include <QObject>
#include <QVector>

class QVXPhotoFiles;

class QVXPhotoAlbums : public QObject {
    Q_OBJECT

public:
    // Albums of this collection find their photos in `photoFiles` (not owned, may be null).
    explicit QVXPhotoAlbums(QVXPhotoFiles* photoFiles, QObject* parent = nullptr);
    ~QVXPhotoAlbums() override;

    int photoAlbumsCount();
    QVXPhotoAlbum* getAlbum(int index);  // null outside 0 to count - 1

    // For a caller that reads the list in one go: copyBuffer takes no lock of its own.
    void lockBuffer();
    void unlockBuffer();
    void copyBuffer(QVector<QVXPhotoAlbum*>& buffer);

    // Stores a copy of the album and announces it; false when it cannot be allocated.
    bool addPhotoAlbum(QVXPhotoAlbum* album);
    // Copies the album into the stored one with its id; announces it, or -1 and null. Always true.
    bool updatePhotoAlbum(QVXPhotoAlbum* album);
    // Takes the stored album with its id out of the list and announces the argument. Always true.
    bool deletePhotoAlbum(QVXPhotoAlbum* album);

signals:
    void photoAlbumAdded(int iIndex, QVXPhotoAlbum* pPhotoAlbum);
    void photoAlbumUpdated(int iIndex, QVXPhotoAlbum* pPhotoAlbum);
    void photoAlbumDeleted(QVXPhotoAlbum* pPhotoAlbum);

private:
    static int idOf(const QVXPhotoAlbum& album) { return album.dbAlbumInfo.id; }

    QVXPhotoFiles* photoFiles;
    HeldAlbums<QVXPhotoAlbum, &QVXPhotoAlbums::idOf> m_albums;
};
