#include "library/collections/photo_online_albums.h"

#include <new>

QVXPhotoOnlineAlbums::QVXPhotoOnlineAlbums(QVXPhotoOnlineFiles* files, QObject* parent) : QObject(parent), photoOnlineFiles(files) {}

QVXPhotoOnlineAlbums::~QVXPhotoOnlineAlbums() = default;

int QVXPhotoOnlineAlbums::photoOnlineAlbumsCount()
{
    return m_albums.count();
}

QVXPhotoOnlineAlbum* QVXPhotoOnlineAlbums::getOnlineAlbum(int index)
{
    return m_albums.at(index);
}

void QVXPhotoOnlineAlbums::lockBuffer()
{
    m_albums.mutex().lock();
}

void QVXPhotoOnlineAlbums::unlockBuffer()
{
    m_albums.mutex().unlock();
}

void QVXPhotoOnlineAlbums::copyBuffer(QVector<QVXPhotoOnlineAlbum*>& buffer)
{
    buffer = m_albums.albumsUnlocked();
}

bool QVXPhotoOnlineAlbums::addPhotoOnlineAlbum(QVXPhotoOnlineAlbum* album)
{
    std::unique_ptr<QVXPhotoOnlineAlbum> copy(new (std::nothrow) QVXPhotoOnlineAlbum(photoOnlineFiles));
    if (!copy) return false;
    *copy = *album;
    const auto placed = m_albums.append(std::move(copy));
    emit photoOnlineAlbumAdded(placed.index, placed.album);
    return true;
}

bool QVXPhotoOnlineAlbums::updatePhotoOnlineAlbum(QVXPhotoOnlineAlbum* album)
{
    const auto placed = m_albums.assignTo(*album);
    emit photoOnlineAlbumUpdated(placed.index, placed.album);
    return true;
}

bool QVXPhotoOnlineAlbums::deletePhotoOnlineAlbum(QVXPhotoOnlineAlbum* album)
{
    m_albums.removeFirstWithId(album->dbOnlineAlbumInfo.id);
    emit photoOnlineAlbumDeleted(album);
    return true;
}
