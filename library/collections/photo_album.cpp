/*
 * Holds one album as its record plus a sorted view of photos that belong to the photo collection.
 * Loading turns member rows into entries of the view and notes the rows that need repair or
 * removal, without writing them; the caller fetches those lists afterwards. Saving goes the other
 * way, from the record and the view's photos to the two tables.
 */
#include "library/collections/photo_album.h"

#include "library/collections/album_columns.h"
#include "library/collections/album_kinds.h"
#include "library/collections/album_rows.h"

using Rows = PhotoAlbumKind;

QVXPhotoAlbum::QVXPhotoAlbum(QVXPhotoFiles* photoFiles)
    : photoFilesSort(PhotosFilterAll, this), m_photoFiles(photoFiles)
{
    // Without a photo collection the album still works as a record with a view, but no updates or
    // removals reach it.
    if (!photoFiles) return;
    // Both go with the view.
    connect(photoFiles, &QVXPhotoFiles::photoFileUpdated, &photoFilesSort, &QVXPhotoFilesSort::updatePhotoFile);
    connect(photoFiles, &QVXPhotoFiles::photoFileDeleted, &photoFilesSort, &QVXPhotoFilesSort::deletePhotoFile);
}

QVXPhotoAlbum::~QVXPhotoAlbum() = default;

QVXPhotoAlbum& QVXPhotoAlbum::operator=(QVXPhotoAlbum& other)
{
    if (this == &other) return *this;
    dbAlbumInfo = other.dbAlbumInfo;
    photoFilesSort = other.photoFilesSort;
    return *this;
}

void QVXPhotoAlbum::loadAlbumInfoFromDatabase(QVXPhotoFiles* photoFiles, bool idOnly, CIsLoadCancled* cancel)
{
    if (!photoFiles) return;
    loadAlbumInfoFromRows(collections::ReadMemberRows<Rows>(dbAlbumInfo.albumGUID), photoFiles, idOnly, cancel);
}

// Photos are added to what the view already holds, while the repair lists are emptied first and
// describe only the latest load. A null collection returns before that and leaves the lists as
// they were.
void QVXPhotoAlbum::loadAlbumInfoFromRows(const QVector<collections::MemberRow>& rows, QVXPhotoFiles* photoFiles,
                                          bool idOnly, CIsLoadCancled* cancel)
{
    if (!photoFiles) return;
    const collections::MemberLoad load = collections::PlaceMembers<Rows>(
        rows, *photoFiles, idOnly, cancel, [this](QVXPhotoFile* photo) { photoFilesSort.addPhotoFile(-1, photo); });
    m_updateList.clear();
    m_delList.clear();
    m_lostPaths.clear();
    for (const collections::MemberRepair& repair : load.repairs) {
        DBAlbumFileList row;
        row.id = repair.rowId;
        row.fileID = repair.fileId;
        row.fullPath = repair.fullPath;
        m_updateList.append(row);
    }
    for (const collections::LostMember& lost : load.lost) {
        // Both lists grow together, so entry i of one belongs to entry i of the other; the album
        // collection relies on this when it checks a path before removing its row.
        m_delList.append(lost.rowId);
        m_lostPaths.append(lost.fullPath);
    }
}

QList<DBAlbumFileList> QVXPhotoAlbum::returnUpdateList()
{
    return m_updateList;
}

QList<int> QVXPhotoAlbum::returnDelList()
{
    return m_delList;
}

void QVXPhotoAlbum::saveNewAlbumToDatabase()
{
    collections::SaveNewAlbum<Rows>(dbAlbumInfo, photoFilesSort.targets());
}

// The result covers the album row alone: with only AlbumUpdate::Members set, the member rows are
// synchronised and the result is still false.
bool QVXPhotoAlbum::updatePhotoAlbumToDatabase(QVXPhotoAlbum* album, QAlbumUpdateFlag flags)
{
    if (!album) return false;
    const bool written =
        collections::WriteFlaggedColumns(Rows::infoTable(), album->dbAlbumInfo, flags, collections::kAlbumColumns);
    if (flags & AlbumUpdate::Members)
        collections::SyncMembers<Rows>(dbAlbumInfo.albumGUID, album->dbAlbumInfo.albumGUID, album->photoFilesSort.targets());
    return written;
}

int QVXPhotoAlbum::getPhotoFilesCount()
{
    return photoFilesSort.photoFilesCount();
}

QVXPhotoFile* QVXPhotoAlbum::getPhotoFile(int index)
{
    return photoFilesSort.getQVXPhotoFile(index);
}
