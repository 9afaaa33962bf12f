/*
 * Keeps a sorted list of the online albums in step with their collection. The setup fills m_view,
 * sorts it and connects the collection's three signals; after that each signal places, moves or
 * removes one item and is then sent on as the view's own signal. The view also listens to the
 * contents of each album it takes in, because a changed number of photos can change the album's
 * place.
 */
#include "library/collections/photo_online_albums_sort.h"

#include "library/collections/albumory.h"
#include "library/collections/photo_online_albums.h"

QVXPhotoOnlineAlbumsSort::QVXPhotoOnlineAlbumsSort(QObject* parent) : QObject(parent) {}

// Qt drops the connections to the collection with the view.
QVXPhotoOnlineAlbumsSort::~QVXPhotoOnlineAlbumsSort() = default;

void QVXPhotoOnlineAlbumsSort::setupDataWithAllOnlineAlbums(OnlineAlbumsSortType type, Qt::SortOrder order)
{
    QVXPhotoOnlineAlbums* albums = getAlbumory()->getQVXPhotoOnlineAlbums();
    if (!albums) return;
    // The callback needs the items to be in the view already, since targets() supplies the albums
    // to follow.
    albumviews::FillFrom<QVXPhotoOnlineAlbums, QVXPhotoOnlineAlbum>(*albums, m_view, [&] {
        for (QVXPhotoOnlineAlbum* album : targets())
            albumviews::FollowContents(this, album, &QVXPhotoOnlineAlbumsSort::albumContentsChanged);
        // Without force, a refill under the key and order already in use is not sorted again and
        // sends no resetModel from here.
        sortBy(type, order, false);
        // UniqueConnection refuses a second identical connection; otherwise a refilled view would
        // add each new album twice. Qt can compare member function pointers but not lambdas, so
        // these slots must stay member functions.
        const auto unique = Qt::ConnectionType(Qt::AutoConnection | Qt::UniqueConnection);
        connect(albums, &QVXPhotoOnlineAlbums::photoOnlineAlbumAdded, this, &QVXPhotoOnlineAlbumsSort::addPhotoOnlineAlbum, unique);
        connect(albums, &QVXPhotoOnlineAlbums::photoOnlineAlbumUpdated, this, &QVXPhotoOnlineAlbumsSort::updatePhotoOnlineAlbum, unique);
        connect(albums, &QVXPhotoOnlineAlbums::photoOnlineAlbumDeleted, this, &QVXPhotoOnlineAlbumsSort::deletePhotoOnlineAlbum, unique);
    });
}

void QVXPhotoOnlineAlbumsSort::sortBy(OnlineAlbumsSortType type, Qt::SortOrder order, bool force)
{
    // Receivers rebuild only when requestSort reports that it acted on the request.
    if (requestSort(type, order, force)) emit resetModel();
}

OnlineAlbumsSortType QVXPhotoOnlineAlbumsSort::getOnlineAlbumsSortType() const
{
    return OnlineAlbumsSortType(m_view.sortType());
}

Qt::SortOrder QVXPhotoOnlineAlbumsSort::getOnlineAlbumsSortOrder() const
{
    return m_view.sortOrder();
}

int QVXPhotoOnlineAlbumsSort::getSelectedPhotoOnlineAlbumsCount()
{
    return m_view.selectedCount();
}

QVXPhotoOnlineAlbum* QVXPhotoOnlineAlbumsSort::getNextSelectedPhotoOnlineAlbum()
{
    return TargetOf(m_view.nextSelected());
}

int QVXPhotoOnlineAlbumsSort::photoOnlineAlbumsCount()
{
    return m_view.count();
}

QVXPhotoOnlineAlbum* QVXPhotoOnlineAlbumsSort::getQVXPhotoOnlineAlbum(int index)
{
    return TargetOf(m_view.at(index));
}

QVXViewPhotoOnlineAlbum* QVXPhotoOnlineAlbumsSort::getQVXViewPhotoOnlineAlbum(int index)
{
    return m_view.at(index);
}

void QVXPhotoOnlineAlbumsSort::addPhotoOnlineAlbum(int iIndex, QVXPhotoOnlineAlbum* pPhotoOnlineAlbum)
{
    if (pPhotoOnlineAlbum)
        albumviews::FollowContents(this, pPhotoOnlineAlbum, &QVXPhotoOnlineAlbumsSort::albumContentsChanged);
    placeNew(pPhotoOnlineAlbum);
    // iIndex is passed on as received from the collection and is not the album's place in this
    // view: an album added at 7 there may be sorted to 0 here.
    emit photoOnlineAlbumAdded(iIndex, pPhotoOnlineAlbum);
}

void QVXPhotoOnlineAlbumsSort::updatePhotoOnlineAlbum(int iIndex, QVXPhotoOnlineAlbum* pPhotoOnlineAlbum)
{
    // The match is by record id, so another object with the same id finds the held item. Null or
    // an unknown id gives a negative index, and then no item is moved.
    const int index = pPhotoOnlineAlbum ? indexOfRecord(pPhotoOnlineAlbum->dbOnlineAlbumInfo.id) : -1;
    if (index >= 0) placeAgain(index);
    else noteItemChanged();
    emit photoOnlineAlbumUpdated(iIndex, pPhotoOnlineAlbum);
}

void QVXPhotoOnlineAlbumsSort::deletePhotoOnlineAlbum(QVXPhotoOnlineAlbum* pPhotoOnlineAlbum)
{
    if (pPhotoOnlineAlbum) {
        const auto removed = m_view.removeAt(indexOfRecord(pPhotoOnlineAlbum->dbOnlineAlbumInfo.id));
        // Disconnects the object the view held, which may differ from the argument when only the
        // ids match. Left connected, a removed album would still call albumContentsChanged.
        if (removed) albumviews::UnfollowContents(this, removed->target());
    }
    m_view.needUpdate().set();
    emit photoOnlineAlbumDeleted(pPhotoOnlineAlbum);
}

void QVXPhotoOnlineAlbumsSort::albumContentsChanged()
{
    // sender() is null unless a signal called this slot, so the method works only through a
    // connection and not as a direct call.
    contentsChanged(*this, sender(),
                    [this](int index, QVXPhotoOnlineAlbum* album) { emit photoOnlineAlbumUpdated(index, album); });
}
