// A photo album in memory: its "AlbumInfo" row and a view of its photos, which point to the items of
// the library's photo collection and follow that collection's updates and removals.
#pragma once

#include "library/collections/photo_files_sort.h"
#include "library/storage/album_db.h"

#include <QMetaType>
#include <QObject>

class QVXPhotoFiles;

class QVXPhotoAlbum : public QObject {
    Q_OBJECT

public:
    // The album finds its photos in `photoFiles` (not owned, may be null).
    explicit QVXPhotoAlbum(QVXPhotoFiles* photoFiles);
    ~QVXPhotoAlbum() override;

    // Copies the record and the photo list (the same photos in the same order).
    QVXPhotoAlbum& operator=(QVXPhotoAlbum& other);

    int getPhotoFilesCount();
    QVXPhotoFile* getPhotoFile(int index);
    QVXPhotoFilesSort* getQVXPhotoFilesSort();
    // The album caches no pictures of its own.
    void saveMemory() {}

    DBAlbumInfo dbAlbumInfo;

private:
    QVXPhotoFilesSort photoFilesSort;
    QVXPhotoFiles* photoFiles;
};

Q_DECLARE_METATYPE(QVXPhotoAlbum*)
