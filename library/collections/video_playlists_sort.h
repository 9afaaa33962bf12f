// The sorted, selectable view of video playlists, filled by its owner through its slots. Keys of the
// video numbering: 2 name, 3 date and time of creation, 6 total duration, 8 number of clips; any
// other type makes all playlists alike.
#pragma once

#include "library/collections/sorted_view_base.h"
#include "library/collections/video_playlist.h"
#include "library/collections/view_items.h"

#include <QObject>

struct VideoPlaylistViewTraits : VideoViewRules {
    using ViewItem = QVXViewVideoPlaylist;
    static NewItemPlace newItemPlace(int type);
    static bool sorts(int type);
    static SortKeySource key(const ViewItem& item, int type);
    static void release(ViewItem& item);
    static void* selectedObject(ViewItem* item) { return item; }
    static const QObject* contentsOf(QVXVideoPlaylist& playlist) { return playlist.getQVXPhotoFilesSort(); }
    static int idOf(const QVXVideoPlaylist& playlist) { return playlist.dbVideoPlayListInfo.id; }
};

class QVXVideoPlaylistsSort
    : public QObject,
      public SortedViewBase<VideoPlaylistViewTraits, IEnumSelectedVideoPlaylists, IEnumViewVideoPlaylists> {
    Q_OBJECT

public:
    explicit QVXVideoPlaylistsSort(QObject* parent = nullptr);
    ~QVXVideoPlaylistsSort() override;

    // Orders the playlists by the type; a request for the current one only announces a reset
    // when forced.
    void sortBy(int type, Qt::SortOrder order, bool force);

    int getSelectedPhotoAlbumsCount() override;
    QVXVideoPlaylist* getNextSelectedPhotoAlbum() override;
    int photoAlbumsCount() override;
    QVXVideoPlaylist* getQVXPhotoAlbum(int index) override;
    QVXViewVideoPlaylist* getQVXViewPhotoAlbum(int index);
    // getSelectedObject hands out the selected view item (QVXViewVideoPlaylist*).

signals:
    void photoAlbumAdded(int iIndex, QVXVideoPlaylist* pPhotoAlbum);
    void photoAlbumUpdated(int iIndex, QVXVideoPlaylist* pPhotoAlbum);
    void photoAlbumDeleted(QVXVideoPlaylist* pPhotoAlbum);
    void resetModel();

public slots:
    void addPhotoAlbum(int iIndex, QVXVideoPlaylist* pPhotoAlbum);
    // Announced only for a playlist the view holds.
    void updatePhotoAlbum(int iIndex, QVXVideoPlaylist* pPhotoAlbum);
    // Removes the first item of that playlist (same record id); nothing when none holds it.
    void deletePhotoAlbum(QVXVideoPlaylist* pPhotoAlbum);

private:
    // A playlist's entries changed: it is placed again by its new duration or count and announced.
    void playlistContentsChanged();
};
