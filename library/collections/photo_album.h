// A photo album in memory: its "AlbumInfo" row and its own sorted view of its photos, which point to
// the items of the library's photo collection; the view follows that collection's updates, and a
// photo deleted from it leaves the view. Rows of "AlbumFileList" whose photo the load found under
// another id or path, or not at all, are kept for the album collection to repair after its load.
#pragma once

#include "library/collections/album_rows.h"
#include "library/collections/album_update_flag.h"
#include "library/collections/load_cancel.h"
#include "library/collections/photo_files.h"
#include "library/collections/photo_files_sort.h"
#include "library/storage/album_db.h"

#include <QList>
#include <QMetaType>
#include <QObject>

class QVXPhotoAlbum : public QObject {
    Q_OBJECT

public:
    // The album finds its photos in `photoFiles` (not owned, may be null; it must outlive the album),
    // whose updates and removals reach the album's view.
    explicit QVXPhotoAlbum(QVXPhotoFiles* photoFiles);
    ~QVXPhotoAlbum() override;

    // Copies the record and refills the view with the other's photos (the same photos, in its order
    // under this view's key); the photo collection and the repair lists stay this album's.
    QVXPhotoAlbum& operator=(QVXPhotoAlbum& other);

    // Adds the photos of the album's member rows to its view. Unless `idOnly`, a row whose photo is
    // found by path under another id, or by id under another path, is listed for repair (the
    // update list carries the photo's id and path), one whose photo is not found at all for removal.
    void loadAlbumInfoFromDatabase(QVXPhotoFiles* photoFiles, bool idOnly, CIsLoadCancled* cancel);
    // The same with the album's member rows already read.
    void loadAlbumInfoFromRows(const QVector<collections::MemberRow>& rows, QVXPhotoFiles* photoFiles, bool idOnly,
                               CIsLoadCancled* cancel);
    QList<DBAlbumFileList> returnUpdateList();
    QList<int> returnDelList();

    // The first save: the album row and one member row per photo, all or none.
    void saveNewAlbumToDatabase();
    // Writes the flagged columns of `album`'s record and, with AlbumUpdate::Members, brings the
    // member rows in line with its view; whether the row's statement ran (false when no column is
    // flagged).
    bool updatePhotoAlbumToDatabase(QVXPhotoAlbum* album, QAlbumUpdateFlag flags);

    int getPhotoFilesCount();
    QVXPhotoFile* getPhotoFile(int index);  // the photo at that place of the view; null outside
    // The album's photos, for the host to fill, order and select.
    QVXPhotoFilesSort* getQVXPhotoFilesSort() { return &photoFilesSort; }
    // The album caches no pictures of its own.
    void saveMemory() {}

    DBAlbumInfo& record() { return dbAlbumInfo; }
    int recordId() const { return dbAlbumInfo.id; }
    // The paths of the rows on the delete list, in its order.
    QStringList lostPaths() const { return m_lostPaths; }

    DBAlbumInfo dbAlbumInfo;

private:
    QVXPhotoFilesSort photoFilesSort;
    QVXPhotoFiles* m_photoFiles;
    QList<DBAlbumFileList> m_updateList;
    QList<int> m_delList;
    QStringList m_lostPaths;
};

Q_DECLARE_METATYPE(QVXPhotoAlbum*)
