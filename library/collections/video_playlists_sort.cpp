/*
 * Supplies the sort keys for a view of playlists and the slots that keep it in step with its
 * source. A playlist is placed by its key when added, placed again when updated, and matched by
 * record id rather than by address. From its addition to its removal the view also follows the
 * playlist's entries, because duration and clip count change with them and may move it.
 */
#include "library/collections/video_playlists_sort.h"

#include "library/collections/album_view_traits.h"
#include "library/collections/video_view_keys.h"

namespace {
// The playlist keys within the video numbering.
enum PlaylistKey { ByName = 2, ByCreateTime = 3, ByDuration = 6, ByClipCount = 8 };
}  // namespace

NewItemPlace VideoPlaylistViewTraits::newItemPlace(int type)
{
    return videoviews::NewItemPlaceOf(type);
}

// Has to name the same types as the switch in key, which gives an empty key for any other; a new
// sort key needs a case in both.
bool VideoPlaylistViewTraits::sorts(int type)
{
    return type == ByName || type == ByCreateTime || type == ByDuration || type == ByClipCount;
}

SortKeySource VideoPlaylistViewTraits::key(const ViewItem& item, int type)
{
    QVXVideoPlaylist* playlist = item.getQVXPhotoAlbum();
    if (!playlist) return SortKeySource::Missing();
    switch (type) {
    case ByName: return SortKeySource::Text(playlist->dbVideoPlayListInfo.name);
    case ByCreateTime: return SortKeySource::Date(playlist->dbVideoPlayListInfo.createTime);
    // Adds up all entries each time a key is asked for, so sorting long playlists by duration
    // costs more than by name or date.
    case ByDuration: return SortKeySource::Number(playlist->getDuration());
    case ByClipCount: return SortKeySource::Number(playlist->getPhotoFilesCount());
    default: return {};
    }
}

void VideoPlaylistViewTraits::release(ViewItem& item)
{
    if (QVXVideoPlaylist* playlist = item.getQVXPhotoAlbum()) playlist->saveMemory();
}

QVXVideoPlaylistsSort::QVXVideoPlaylistsSort(QObject* parent) : QObject(parent) {}

QVXVideoPlaylistsSort::~QVXVideoPlaylistsSort() = default;

void QVXVideoPlaylistsSort::sortBy(int type, Qt::SortOrder order, bool force)
{
    if (requestSort(type, order, force)) emit resetModel();
}

int QVXVideoPlaylistsSort::getSelectedPhotoAlbumsCount()
{
    return m_view.selectedCount();
}

QVXVideoPlaylist* QVXVideoPlaylistsSort::getNextSelectedPhotoAlbum()
{
    return TargetOf(m_view.nextSelected());
}

int QVXVideoPlaylistsSort::photoAlbumsCount()
{
    return m_view.count();
}

QVXVideoPlaylist* QVXVideoPlaylistsSort::getQVXPhotoAlbum(int index)
{
    return TargetOf(m_view.at(index));
}

QVXViewVideoPlaylist* QVXVideoPlaylistsSort::getQVXViewPhotoAlbum(int index)
{
    return m_view.at(index);
}

// The index passed on in the signal is the source's own, not the place the playlist got in this
// view.
void QVXVideoPlaylistsSort::addPhotoAlbum(int iIndex, QVXVideoPlaylist* pPhotoAlbum)
{
    if (pPhotoAlbum) albumviews::FollowContents(this, pPhotoAlbum, &QVXVideoPlaylistsSort::playlistContentsChanged);
    placeNew(pPhotoAlbum);
    emit photoAlbumAdded(iIndex, pPhotoAlbum);
}

void QVXVideoPlaylistsSort::updatePhotoAlbum(int iIndex, QVXVideoPlaylist* pPhotoAlbum)
{
    const int index = pPhotoAlbum ? indexOfRecord(pPhotoAlbum->dbVideoPlayListInfo.id) : -1;
    if (index < 0) return;
    // The update may have changed the name or another sorted value, so the item is placed anew
    // before receivers hear of it.
    placeAgain(index);
    emit photoAlbumUpdated(iIndex, pPhotoAlbum);
}

void QVXVideoPlaylistsSort::deletePhotoAlbum(QVXVideoPlaylist* pPhotoAlbum)
{
    if (!pPhotoAlbum) return;
    const auto removed = m_view.removeAt(indexOfRecord(pPhotoAlbum->dbVideoPlayListInfo.id));
    if (!removed) return;
    // The held playlist may be another object than the argument with the same id, and the
    // connection was made on the held one. Without this step its later changes would still reach
    // the view.
    albumviews::UnfollowContents(this, removed->target());
    m_view.needUpdate().set();
    emit photoAlbumDeleted(pPhotoAlbum);
}

// Must be reached through a signal: sender() is null on a plain call. The sender is the playlist's
// entries view, not the playlist, and the traits' contentsOf links the two.
void QVXVideoPlaylistsSort::playlistContentsChanged()
{
    contentsChanged(*this, sender(), [this](int index, QVXVideoPlaylist* playlist) { emit photoAlbumUpdated(index, playlist); });
}
