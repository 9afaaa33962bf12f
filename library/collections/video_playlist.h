// A video playlist in memory: its "VideoPlayList" row and a video view of its entries in playlist
// order, each pointing to an item of the library's video collection and carrying the id of its
// "VideoPlayListMapping" row and its place at load. The view follows the collection's updates, and a
// video deleted from it leaves the playlist with every entry it has. The picture that stands for a playlist is its stored thumbnail, or a mosaic of its
// first four videos on the background shared by every playlist.
#pragma once

#include "library/collections/album_update_flag.h"
#include "library/collections/video_files.h"
#include "library/collections/video_files_sort.h"
#include "library/storage/video_play_list_db.h"

#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QPixmap>

#include <array>
#include <memory>

class QVXVideoPlaylist : public QObject {
    Q_OBJECT

public:
    // The playlist finds its videos in `videoFiles` (not owned, may be null; it must outlive the
    // playlist), whose updates and removals reach the playlist's view.
    explicit QVXVideoPlaylist(QVXVideoFiles* videoFiles);
    ~QVXVideoPlaylist() override;

    // Copies the record, refills the view with the other's entries (the same videos, row ids and
    // places) and copies the mosaic.
    QVXVideoPlaylist& operator=(QVXVideoPlaylist& other);

    // Adds an entry to the view for each mapping row (in row order) whose video the collection
    // holds outside the trash can, with its row id and its 1-based place among those videos.
    void loadAlbumInfoFromDatabase(QVXVideoFiles* videoFiles);
    // The first save: a GUID and creation time when it has none, the playlist row (its id comes
    // back into the record) and one mapping row per entry (its id comes back into the entry), all
    // or nothing; whether they were written.
    bool saveNewAlbumToDatabase();
    // Writes the flagged columns of `playlist`'s record and, with PlaylistUpdate::Entries, replaces
    // the mapping rows by new ones in its order, all or nothing; whether the row's statement ran
    // (false when no column is flagged).
    bool updatePhotoAlbumToDatabase(QVXVideoPlaylist* playlist, QVPlaylistUpdateFlag flags);
    // Deletes every mapping row of the playlist and, when that ran, empties it.
    bool clearPhotoAlbumToDatabase();
    // Deletes the entry's mapping row and takes the entry with that row out of the view (only that
    // one: the same video may stay under another entry); an entry never saved is taken out itself.
    // False for a null entry.
    bool RemovePhotoFile(QVXViewVideoFile* entry);

    // The sum of the entries' durations.
    qint64 getDuration();
    QPixmap getThumbnail();

    int getPhotoFilesCount();
    QVXVideoFile* getPhotoFile(int index);  // the video at that place of the view; null outside
    // The playlist's entries, for the host to fill, order and select.
    QVXVideoFilesSort* getQVXPhotoFilesSort() { return m_view.get(); }
    void saveMemory() {}

    int recordId() const { return dbVideoPlayListInfo.id; }

    // The canvas of every mosaic; null until the host sets it.
    static QImage& playlistBackground();

    DBVideoPlayListInfo dbVideoPlayListInfo;

private:
    // Inserts a mapping row per entry in order, giving each entry its row id; whether all ran.
    bool insertEntryRows();
    // The mapping row ids of the entries in order, and setting them back.
    QVector<int> entryIds() const;
    void setEntryIds(const QVector<int>& ids);
    QPixmap composeMosaic(const QVector<QVXVideoFile*>& videos) const;

    std::unique_ptr<QVXVideoFilesSort> m_view;
    QPixmap m_mosaic;
    int m_mosaicCount = 0;
    std::array<QVXVideoFile*, 4> m_mosaicVideos{};
};

Q_DECLARE_METATYPE(QVXVideoPlaylist*)
