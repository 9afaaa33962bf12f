#include "library/collections/photo_online_album.h"

namespace {
[[maybe_unused]] const int registered = qRegisterMetaType<QVXPhotoOnlineAlbum*>("QVXPhotoOnlineAlbum*");
}

QVXPhotoOnlineAlbum::QVXPhotoOnlineAlbum(QVXPhotoOnlineFiles* onlineFiles)
    : photoOnlineFilesSort(this), photoOnlineFiles(onlineFiles)
{
}

QVXPhotoOnlineAlbum::~QVXPhotoOnlineAlbum() = default;

QVXPhotoOnlineAlbum& QVXPhotoOnlineAlbum::operator=(QVXPhotoOnlineAlbum& other)
{
    if (&other == this) return *this;
    dbOnlineAlbumInfo = other.dbOnlineAlbumInfo;
    photoOnlineFilesSort = other.photoOnlineFilesSort;
    return *this;
}

int QVXPhotoOnlineAlbum::getPhotoOnlineFilesCount()
{
    return photoOnlineFilesSort.photoOnlineFilesCount();
}

QVXPhotoOnlineFilesSort* QVXPhotoOnlineAlbum::getQVXPhotoOnlineFilesSort()
{
    return &photoOnlineFilesSort;
}
