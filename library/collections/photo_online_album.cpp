#include "library/collections/photo_online_album.h"

#include "library/collections/album_columns.h"
#include "library/collections/album_kinds.h"
#include "library/collections/album_rows.h"

using Rows = OnlineAlbumKind;

QVXPhotoOnlineAlbum::QVXPhotoOnlineAlbum(QVXPhotoOnlineFiles* photoOnlineFiles)
{
    if (!photoOnlineFiles) return;
    connect(photoOnlineFiles, &QVXPhotoOnlineFiles::photoOnlineFileDeleted, this,
            [this](QVXPhotoOnlineFile* deleted) {
                if (!deleted) return;
                const int id = deleted->dbOnlineImageInfo.id;
                m_photos.removeItems([id](const QVXPhotoOnlineFile& photo) { return photo.dbOnlineImageInfo.id == id; });
            });
}

QVXPhotoOnlineAlbum::~QVXPhotoOnlineAlbum() = default;

QVXPhotoOnlineAlbum& QVXPhotoOnlineAlbum::operator=(QVXPhotoOnlineAlbum& other)
{
    if (this == &other) return *this;
    dbOnlineAlbumInfo = other.dbOnlineAlbumInfo;
    m_photos = other.m_photos;
    return *this;
}

void QVXPhotoOnlineAlbum::loadOnlineAlbumInfoFromDatabase(QVXPhotoOnlineFiles* photoOnlineFiles, bool idOnly,
                                                          CIsLoadCancled* cancel)
{
    if (!photoOnlineFiles) return;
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
        collections::PlaceMembers<Rows>(rows, *photoOnlineFiles, idOnly, cancel, m_photos);
    collections::WriteRepairs<Rows>(load.repairs);
}

void QVXPhotoOnlineAlbum::saveNewOnlineAlbumToDatabase()
{
    collections::SaveNewAlbum<Rows>(dbOnlineAlbumInfo, m_photos.items());
}

bool QVXPhotoOnlineAlbum::updatePhotoOnlineAlbumToDatabase(QVXPhotoOnlineAlbum* album, QOnlineAlbumUpdateFlag flags)
{
    if (!album) return false;
    const bool written = collections::WriteFlaggedColumns(Rows::infoTable(), album->dbOnlineAlbumInfo, flags,
                                                          collections::kOnlineAlbumColumns);
    if (flags & AlbumUpdate::Members)
        collections::SyncMembers<Rows>(dbOnlineAlbumInfo.albumGUID, album->dbOnlineAlbumInfo.albumGUID,
                                       album->m_photos.items());
    return written;
}

int QVXPhotoOnlineAlbum::getPhotoOnlineFilesCount()
{
    return m_photos.count();
}

QVXPhotoOnlineFile* QVXPhotoOnlineAlbum::getPhotoOnlineFile(int index)
{
    return m_photos.at(index);
}
