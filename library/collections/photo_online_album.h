// An online album in memory: its "OnlineAlbumInfo" row and its own sorted view of its photos, which
// point to the items of the online photo collection; the view follows that collection's updates,
// and a photo deleted from it leaves the view.
#pragma once

#include "library/collections/album_rows.h"
#include "library/collections/album_update_flag.h"
#include "library/collections/load_cancel.h"
#include "library/collections/photo_online_files.h"
#include "library/collections/photo_online_files_sort.h"
#include "library/storage/online_album_db.h"

#include <QMetaType>
#include <QObject>

class QVXPhotoOnlineAlbum : public QObject {
    Q_OBJECT

public:
    // The album finds its photos in `photoOnlineFiles` (not owned, may be null; it must outlive the
    // album), whose updates and removals reach the album's view.
    explicit QVXPhotoOnlineAlbum(QVXPhotoOnlineFiles* photoOnlineFiles);
    ~QVXPhotoOnlineAlbum() override;

    // Copies the record and refills the view with the other's photos (the same photos, in its order
    // under this view's key).
    QVXPhotoOnlineAlbum& operator=(QVXPhotoOnlineAlbum& other);

    // Adds the photos of the album's member rows to its view, each found by its id or, unless
    // `idOnly`, by its path; a row found by path gets the photo's id written once the rows are read.
    void loadOnlineAlbumInfoFromDatabase(QVXPhotoOnlineFiles* photoOnlineFiles, bool idOnly, CIsLoadCancled* cancel);
    // The same with the album's member rows already read.
    void loadOnlineAlbumInfoFromRows(const QVector<collections::MemberRow>& rows, QVXPhotoOnlineFiles* photoOnlineFiles,
                                     bool idOnly, CIsLoadCancled* cancel);
    // The first save: the album row and one member row per photo.
    void saveNewOnlineAlbumToDatabase();
    // Writes the flagged columns of `album`'s record and, with AlbumUpdate::Members, brings the
    // member rows in line with its view; whether the row's statement ran (false when no column is
    // flagged).
    bool updatePhotoOnlineAlbumToDatabase(QVXPhotoOnlineAlbum* album, QOnlineAlbumUpdateFlag flags);

    int getPhotoOnlineFilesCount();
    QVXPhotoOnlineFile* getPhotoOnlineFile(int index);  // the photo at that place of the view; null outside
    // The album's photos, for the host to fill, order and select.
    QVXPhotoOnlineFilesSort* getQVXPhotoOnlineFilesSort() { return &photoOnlineFilesSort; }
    // The album caches no pictures of its own.
    void saveMemory() {}

    DBOnlineAlbumInfo& record() { return dbOnlineAlbumInfo; }
    int recordId() const { return dbOnlineAlbumInfo.id; }

    DBOnlineAlbumInfo dbOnlineAlbumInfo;

private:
    QVXPhotoOnlineFilesSort photoOnlineFilesSort;
};

Q_DECLARE_METATYPE(QVXPhotoOnlineAlbum*)
