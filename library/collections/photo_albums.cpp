#include "library/collections/photo_albums.h"

#include <new>

QVXPhotoAlbums::QVXPhotoAlbums(QVXPhotoFiles* files, QObject* parent) : QObject(parent), photoFiles(files) {}

QVXPhotoAlbums::~QVXPhotoAlbums() = default;

int QVXPhotoAlbums::photoAlbumsCount()
{
    return m_albums.count();
}

QVXPhotoAlbum* QVXPhotoAlbums::getAlbum(int index)
{
    return m_albums.at(index);
}

void QVXPhotoAlbums::lockBuffer()
{
    m_albums.mutex().lock();
}

void QVXPhotoAlbums::unlockBuffer()
{
    m_albums.mutex().unlock();
}

void QVXPhotoAlbums::copyBuffer(QVector<QVXPhotoAlbum*>& buffer)
{
    buffer = m_albums.albumsUnlocked();
}

bool QVXPhotoAlbums::addPhotoAlbum(QVXPhotoAlbum* album)
{
    std::unique_ptr<QVXPhotoAlbum> copy(new (std::nothrow) QVXPhotoAlbum(photoFiles));
    if (!copy) return false;
    *copy = *album;
    const auto placed = m_albums.append(std::move(copy));
    emit photoAlbumAdded(placed.index, placed.album);
    return true;
}

bool QVXPhotoAlbums::updatePhotoAlbum(QVXPhotoAlbum* album)
{
    const auto placed = m_albums.assignTo(*album);
    emit photoAlbumUpdated(placed.index, placed.album);
    return true;
}

bool QVXPhotoAlbums::deletePhotoAlbum(QVXPhotoAlbum* album)
{
    m_albums.removeFirstWithId(album->dbAlbumInfo.id);
    emit photoAlbumDeleted(album);
    return true;
}
