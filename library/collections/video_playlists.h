// The library's video playlists in memory: QVXVideoPlaylist copies loaded from "VideoPlayList" with
// their entries from "VideoPlayListMapping", kept in step with both tables, every addition, update
// and removal announced by a signal. Its operations run on a thread whose video connections the
// database service has opened.
#pragma once

#include "library/collections/album_list.h"
#include "library/collections/video_playlist.h"

#include <QObject>
#include <QVector>

class QVXVideoPlaylists : public QObject {
    Q_OBJECT

public:
    // Playlists find their videos in `videoFiles`, which must outlive the collection.
    explicit QVXVideoPlaylists(QVXVideoFiles* videoFiles, QObject* parent = nullptr);
    ~QVXVideoPlaylists() override;

    int photoAlbumsCount();
    QVXVideoPlaylist* getAlbum(int index);  // null outside 0 to count - 1
    QVXVideoPlaylist* findPhotoAlbumByID(int id);

    // Stores a copy and announces it (with the lock held); false when it cannot be allocated.
    bool addPhotoAlbum(QVXVideoPlaylist* playlist);
    // Copies the playlist over the stored one with its id and announces that one, when there is one.
    bool updatePhotoAlbum(QVXVideoPlaylist* playlist);
    // Takes the stored playlist with the playlist's id out and announces the argument, when there is one.
    bool deletePhotoAlbum(QVXVideoPlaylist* playlist);

    // copyBuffer takes no lock of its own: the caller holds lockBuffer around it.
    void lockBuffer();
    void unlockBuffer();
    void copyBuffer(QVector<QVXVideoPlaylist*>& buffer);

    // The library's playlists, once per collection; those of the trash can not held yet.
    void loadAlbumsFromDatabase();
    void loadTrashCan();

    // The first save, all rows or none (GUID, id and entry ids come back into the caller's
    // playlist), and a stored copy; false, with nothing stored, when the rows were not written.
    bool addPhotoAlbumToDB(QVXVideoPlaylist* playlist);
    bool updatePhotoAlbumToDB(QVXVideoPlaylist* playlist, QVPlaylistUpdateFlag flags);
    // The trash mark of the playlist's row; on success the playlist leaves this collection. The
    // entry rows stay.
    bool sendPhotoAlbumToTrashcan(QVXVideoPlaylist* playlist);
    bool RestorePhotoAlbumFromTrashcan(QVXVideoPlaylist* playlist);
    // Deletes the playlist's row when its trash mark is `inTrashCan`, with its entry rows, and the
    // playlist leaves this collection; false, nothing changed, when no such row was deleted.
    bool EmptyPhotoAlbum(QVXVideoPlaylist* playlist, bool inTrashCan);

    // The canvas of every playlist's mosaic from the next composition on.
    static void SetPlaylistBackground(QImage& background);

signals:
    void photoAlbumAdded(int iIndex, QVXVideoPlaylist* pPhotoAlbum);
    void photoAlbumUpdated(int iIndex, QVXVideoPlaylist* pPhotoAlbum);
    void photoAlbumDeleted(QVXVideoPlaylist* pPhotoAlbum);

private:
    // Stores a playlist of each row of the library or the trash can, with its entries.
    void loadRows(bool inTrash);
    bool runOnRow(const QString& statement, QVXVideoPlaylist* playlist);

    AlbumList<QVXVideoPlaylist> m_playlists{*this};
    QVXVideoFiles* m_videoFiles;
    bool m_isLoaded = false;
};
