/*
 * Ties one album's record to a view of its photos and moves both between memory and the database.
 * A load reads the member rows to the end, matches them to items of the online photo collection,
 * adds those to the view and writes the repaired ids last. A save goes the other way, from the
 * view's targets to the member rows. The view holds pointers to the collection's items, so the
 * constructor connects it to that collection's update and delete signals.
 */
#include "library/collections/photo_online_album.h"

#include "library/collections/album_columns.h"
#include "library/collections/album_kinds.h"
#include "library/collections/album_rows.h"

using Rows = OnlineAlbumKind;

QVXPhotoOnlineAlbum::QVXPhotoOnlineAlbum(QVXPhotoOnlineFiles* photoOnlineFiles) : photoOnlineFilesSort(this)
{
    // An album built with null gets no connections, so no collection's updates or removals reach
    // its view.
    if (!photoOnlineFiles) return;
    // Both go with the view.
    connect(photoOnlineFiles, &QVXPhotoOnlineFiles::photoOnlineFileUpdated, &photoOnlineFilesSort,
            &QVXPhotoOnlineFilesSort::updatePhotoOnlineFile);
    connect(photoOnlineFiles, &QVXPhotoOnlineFiles::photoOnlineFileDeleted, &photoOnlineFilesSort,
            &QVXPhotoOnlineFilesSort::deletePhotoOnlineFile);
}

QVXPhotoOnlineAlbum::~QVXPhotoOnlineAlbum() = default;

// The connections made in the constructor are not touched: after the copy this album still follows
// the collection it was built with, not the other's.
QVXPhotoOnlineAlbum& QVXPhotoOnlineAlbum::operator=(QVXPhotoOnlineAlbum& other)
{
    if (this == &other) return *this;
    dbOnlineAlbumInfo = other.dbOnlineAlbumInfo;
    photoOnlineFilesSort = other.photoOnlineFilesSort;
    return *this;
}

void QVXPhotoOnlineAlbum::loadOnlineAlbumInfoFromDatabase(QVXPhotoOnlineFiles* photoOnlineFiles, bool idOnly,
                                                          CIsLoadCancled* cancel)
{
    if (!photoOnlineFiles) return;
    // The GUID selects the member rows, so the record has to be filled in before this call.
    loadOnlineAlbumInfoFromRows(collections::ReadMemberRows<Rows>(dbOnlineAlbumInfo.albumGUID), photoOnlineFiles,
                                idOnly, cancel);
}

void QVXPhotoOnlineAlbum::loadOnlineAlbumInfoFromRows(const QVector<collections::MemberRow>& rows,
                                                      QVXPhotoOnlineFiles* photoOnlineFiles, bool idOnly,
                                                      CIsLoadCancled* cancel)
{
    if (!photoOnlineFiles) return;
    // The rows were read to the end before any is repaired: no write waits on an open read.
    const collections::MemberLoad load =
        collections::PlaceMembers<Rows>(rows, *photoOnlineFiles, idOnly, cancel, [this](QVXPhotoOnlineFile* photo) {
            photoOnlineFilesSort.addPhotoOnlineFile(-1, photo);
        });
    // There is no check of `cancel` before this line: the repairs returned by a placing that was
    // stopped early are written too.
    collections::WriteRepairs<Rows>(load.repairs);
}

void QVXPhotoOnlineAlbum::saveNewOnlineAlbumToDatabase()
{
    collections::SaveNewAlbum<Rows>(dbOnlineAlbumInfo, photoOnlineFilesSort.targets());
}

// `album` is the source of everything written. The collection calls this on the album itself, so
// both GUIDs given to SyncMembers are then the same.
bool QVXPhotoOnlineAlbum::updatePhotoOnlineAlbumToDatabase(QVXPhotoOnlineAlbum* album, QOnlineAlbumUpdateFlag flags)
{
    if (!album) return false;
    const bool written = collections::WriteFlaggedColumns(Rows::infoTable(), album->dbOnlineAlbumInfo, flags,
                                                          collections::kOnlineAlbumColumns);
    if (flags & AlbumUpdate::Members)
        collections::SyncMembers<Rows>(dbOnlineAlbumInfo.albumGUID, album->dbOnlineAlbumInfo.albumGUID,
                                       album->photoOnlineFilesSort.targets());
    // Tells about the album row only; how the member sync went is not part of the result.
    return written;
}

int QVXPhotoOnlineAlbum::getPhotoOnlineFilesCount()
{
    return photoOnlineFilesSort.photoOnlineFilesCount();
}

QVXPhotoOnlineFile* QVXPhotoOnlineAlbum::getPhotoOnlineFile(int index)
{
    return photoOnlineFilesSort.getQVXPhotoOnlineFile(index);
}
