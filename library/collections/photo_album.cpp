#include "library/collections/photo_album.h"

#include "library/collections/album_columns.h"
#include "library/collections/album_kinds.h"
#include "library/collections/album_rows.h"

using Rows = PhotoAlbumKind;

QVXPhotoAlbum::QVXPhotoAlbum(QVXPhotoFiles* photoFiles) : m_photoFiles(photoFiles)
{
    if (!photoFiles) return;
    // Goes with the album (this is the receiver's context).
    connect(photoFiles, &QVXPhotoFiles::photoFileDeleted, this, [this](QVXPhotoFile* deleted) {
        if (!deleted) return;
        const int id = deleted->dbImageInfo.id;
        m_photos.removeItems([id](const QVXPhotoFile& photo) { return photo.dbImageInfo.id == id; });
    });
}

QVXPhotoAlbum::~QVXPhotoAlbum() = default;

QVXPhotoAlbum& QVXPhotoAlbum::operator=(QVXPhotoAlbum& other)
{
    if (this == &other) return *this;
    dbAlbumInfo = other.dbAlbumInfo;
    m_photos = other.m_photos;
    return *this;
}

void QVXPhotoAlbum::loadAlbumInfoFromDatabase(QVXPhotoFiles* photoFiles, bool idOnly, CIsLoadCancled* cancel)
{
    if (!photoFiles) return;
    loadAlbumInfoFromRows(collections::ReadMemberRows<Rows>(dbAlbumInfo.albumGUID), photoFiles, idOnly, cancel);
}

void QVXPhotoAlbum::loadAlbumInfoFromRows(const QVector<collections::MemberRow>& rows, QVXPhotoFiles* photoFiles,
                                          bool idOnly, CIsLoadCancled* cancel)
{
    if (!photoFiles) return;
    const collections::MemberLoad load = collections::PlaceMembers<Rows>(rows, *photoFiles, idOnly, cancel, m_photos);
    m_updateList.clear();
    m_delList.clear();
    m_lostPaths.clear();
    for (const collections::MemberRepair& repair : load.repairs) {
        DBAlbumFileList row;
        row.id = repair.rowId;
        row.fileID = repair.fileId;
        m_updateList.append(row);
    }
    for (const collections::LostMember& lost : load.lost) {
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
    collections::SaveNewAlbum<Rows>(dbAlbumInfo, m_photos.items());
}

bool QVXPhotoAlbum::updatePhotoAlbumToDatabase(QVXPhotoAlbum* album, QAlbumUpdateFlag flags)
{
    if (!album) return false;
    const bool written =
        collections::WriteFlaggedColumns(Rows::infoTable(), album->dbAlbumInfo, flags, collections::kAlbumColumns);
    if (flags & AlbumUpdate::Members)
        collections::SyncMembers<Rows>(dbAlbumInfo.albumGUID, album->dbAlbumInfo.albumGUID, album->m_photos.items());
    return written;
}

int QVXPhotoAlbum::getPhotoFilesCount()
{
    return m_photos.count();
}

QVXPhotoFile* QVXPhotoAlbum::getPhotoFile(int index)
{
    return m_photos.at(index);
}
