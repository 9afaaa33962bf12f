#include "library/collections/photo_album.h"

#include "library/collections/photo_files.h"

namespace {
[[maybe_unused]] const int registered = qRegisterMetaType<QVXPhotoAlbum*>("QVXPhotoAlbum*");
}

QVXPhotoAlbum::QVXPhotoAlbum(QVXPhotoFiles* files) : photoFilesSort(PhotosFilterAll, this), photoFiles(files)
{
    if (!photoFiles) return;
    connect(photoFiles, &QVXPhotoFiles::photoFileUpdated, &photoFilesSort, &QVXPhotoFilesSort::updatePhotoFile);
    connect(photoFiles, &QVXPhotoFiles::photoFileDeleted, &photoFilesSort, &QVXPhotoFilesSort::deletePhotoFile);
}

// Qt drops the view's connections to the photo collection with the view.
QVXPhotoAlbum::~QVXPhotoAlbum() = default;

QVXPhotoAlbum& QVXPhotoAlbum::operator=(QVXPhotoAlbum& other)
{
    if (&other == this) return *this;
    dbAlbumInfo = other.dbAlbumInfo;
    photoFilesSort = other.photoFilesSort;
    return *this;
}

int QVXPhotoAlbum::getPhotoFilesCount()
{
    return photoFilesSort.photoFilesCount();
}

QVXPhotoFile* QVXPhotoAlbum::getPhotoFile(int index)
{
    return photoFilesSort.getQVXPhotoFile(index);
}

QVXPhotoFilesSort* QVXPhotoAlbum::getQVXPhotoFilesSort()
{
    return &photoFilesSort;
}
