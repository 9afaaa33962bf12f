/*
 * Keeps a sorted list of albums in step with the collection it was filled from. A fill takes the
 * albums, sorts them and connects the collection's signals to the slots here, which place, move or
 * remove an entry and then emit a signal of the same meaning. Changes to an album's photos arrive
 * through a connection per album, made when it is taken in and dropped when it is removed.
 */
#include "library/collections/photo_albums_sort.h"

#include "library/collections/albumory.h"
#include "library/collections/photo_albums.h"

QVXPhotoAlbumsSort::QVXPhotoAlbumsSort(QObject* parent) : QObject(parent) {}

// Qt drops the connections to the collection with the view.
QVXPhotoAlbumsSort::~QVXPhotoAlbumsSort() = default;

void QVXPhotoAlbumsSort::setupDataWithAllAlbums(AlbumsSortType type, Qt::SortOrder order)
{
    QVXPhotoAlbums* albums = getAlbumory()->getQVXPhotoAlbums();
    if (!albums) return;
    albumviews::FillFrom<QVXPhotoAlbums, QVXPhotoAlbum>(*albums, m_view, [&] {
        for (QVXPhotoAlbum* album : targets()) albumviews::FollowContents(this, album, &QVXPhotoAlbumsSort::albumContentsChanged);
        sortBy(type, order, false);
        const auto unique = Qt::ConnectionType(Qt::AutoConnection | Qt::UniqueConnection);
        connect(albums, &QVXPhotoAlbums::photoAlbumAdded, this, &QVXPhotoAlbumsSort::addPhotoAlbum, unique);
        connect(albums, &QVXPhotoAlbums::photoAlbumUpdated, this, &QVXPhotoAlbumsSort::updatePhotoAlbum, unique);
        connect(albums, &QVXPhotoAlbums::photoAlbumDeleted, this, &QVXPhotoAlbumsSort::deletePhotoAlbum, unique);
    });
}

void QVXPhotoAlbumsSort::sortBy(AlbumsSortType type, Qt::SortOrder order, bool force)
{
    if (requestSort(type, order, force)) emit resetModel();
}

AlbumsSortType QVXPhotoAlbumsSort::getAlbumsSortType() const
{
    return AlbumsSortType(m_view.sortType());
}

Qt::SortOrder QVXPhotoAlbumsSort::getAlbumsSortOrder() const
{
    return m_view.sortOrder();
}

int QVXPhotoAlbumsSort::getSelectedPhotoAlbumsCount()
{
    return m_view.selectedCount();
}

QVXPhotoAlbum* QVXPhotoAlbumsSort::getNextSelectedPhotoAlbum()
{
    return TargetOf(m_view.nextSelected());
}

int QVXPhotoAlbumsSort::photoAlbumsCount()
{
    return m_view.count();
}

QVXPhotoAlbum* QVXPhotoAlbumsSort::getQVXPhotoAlbum(int index)
{
    return TargetOf(m_view.at(index));
}

QVXViewPhotoAlbum* QVXPhotoAlbumsSort::getQVXViewPhotoAlbum(int index)
{
    return m_view.at(index);
}

void QVXPhotoAlbumsSort::addPhotoAlbum(int iIndex, QVXPhotoAlbum* pPhotoAlbum)
{
    if (pPhotoAlbum) albumviews::FollowContents(this, pPhotoAlbum, &QVXPhotoAlbumsSort::albumContentsChanged);
    placeNew(pPhotoAlbum);
    // The index is the collection's, not the place in this view: an album added there at 7 may
    // sort to 0 here and is still announced with 7.
    emit photoAlbumAdded(iIndex, pPhotoAlbum);
}

void QVXPhotoAlbumsSort::updatePhotoAlbum(int iIndex, QVXPhotoAlbum* pPhotoAlbum)
{
    // Albums are matched by record id, not by pointer. A null album counts as not held: no entry
    // moves, yet the update is announced.
    const int index = pPhotoAlbum ? indexOfRecord(pPhotoAlbum->dbAlbumInfo.id) : -1;
    if (index >= 0) placeAgain(index);
    else noteItemChanged();
    emit photoAlbumUpdated(iIndex, pPhotoAlbum);
}

void QVXPhotoAlbumsSort::deletePhotoAlbum(QVXPhotoAlbum* pPhotoAlbum)
{
    if (pPhotoAlbum) {
        const auto removed = m_view.removeAt(indexOfRecord(pPhotoAlbum->dbAlbumInfo.id));
        // The entry was found by id, so its target may be another object than the argument; the
        // connection belongs to the held one.
        if (removed) albumviews::UnfollowContents(this, removed->target());
    }
    m_view.needUpdate().set();
    emit photoAlbumDeleted(pPhotoAlbum);
}

void QVXPhotoAlbumsSort::albumContentsChanged()
{
    // sender() tells whose photos changed, so this must be run by a signal; in a direct call it is
    // null.
    contentsChanged(*this, sender(), [this](int index, QVXPhotoAlbum* album) { emit photoAlbumUpdated(index, album); });
}
