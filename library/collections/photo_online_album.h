// An online album in memory: its "OnlineAlbumInfo" row and the list of its photos, which point to
// the items of the online photo collection; a photo deleted from that collection leaves the list.
#pragma once

#include "library/collections/album_members.h"
#include "library/collections/album_rows.h"
#include "library/collections/album_update_flag.h"
#include "library/collections/load_cancel.h"
#include "library/collections/photo_online_files.h"
#include "library/storage/online_album_db.h"

#include <QMetaType>
#include <QObject>

class QVXPhotoOnlineAlbum : public QObject {
    Q_OBJECT

public:
    // The album finds its photos in `photoOnlineFiles` (not owned, may be null) and follows its
    // removals.
    explicit QVXPhotoOnlineAlbum(QVXPhotoOnlineFiles* photoOnlineFiles);
    ~QVXPhotoOnlineAlbum() override;

    // Copies the record and the photo list (the same photos in the same order).
    QVXPhotoOnlineAlbum& operator=(QVXPhotoOnlineAlbum& other);

    // Appends the photos of the album's member rows to its list, each found by its id or, unless
    // `idOnly`, by its path; a row found by path gets the photo's id written once the rows are read.
    void loadOnlineAlbumInfoFromDatabase(QVXPhotoOnlineFiles* photoOnlineFiles, bool idOnly, CIsLoadCancled* cancel);
    // The same with the album's member rows already read.
    void loadOnlineAlbumInfoFromRows(const QVector<collections::MemberRow>& rows, QVXPhotoOnlineFiles* photoOnlineFiles,
                                     bool idOnly, CIsLoadCancled* cancel);
    // The first save: the album row and one member row per photo.
    void saveNewOnlineAlbumToDatabase();
    // Writes the flagged columns of `album`'s record and, with AlbumUpdate::Members, brings the
    // member rows in line with its list; whether the row's statement ran (false when no column is
    // flagged).
    bool updatePhotoOnlineAlbumToDatabase(QVXPhotoOnlineAlbum* album, QOnlineAlbumUpdateFlag flags);

    int getPhotoOnlineFilesCount();
    QVXPhotoOnlineFile* getPhotoOnlineFile(int index);  // null outside 0 to count - 1
    // The album's ordered photo list, for the host to fill and order.
    AlbumMembers<QVXPhotoOnlineFile>& photos() { return m_photos; }
    // The album caches no pictures of its own.
    void saveMemory() {}

    DBOnlineAlbumInfo& record() { return dbOnlineAlbumInfo; }
    int recordId() const { return dbOnlineAlbumInfo.id; }

    DBOnlineAlbumInfo dbOnlineAlbumInfo;

private:
    AlbumMembers<QVXPhotoOnlineFile> m_photos;
};

Q_DECLARE_METATYPE(QVXPhotoOnlineAlbum*)
