// A video playlist in memory: its "VideoPlayList" row and its clips in playlist order, a view whose
// items point to the videos of the library's video collection.
#pragma once

#include "library/collections/video_files_sort.h"
#include "library/storage/video_play_list_db.h"

#include <QMetaType>
#include <QObject>

#include <memory>

class QVXVideoFiles;

class QVXVideoPlaylist : public QObject {
    Q_OBJECT

public:
    // The playlist finds its videos in `videoFiles` (not owned, may be null).
    explicit QVXVideoPlaylist(QVXVideoFiles* videoFiles);
    ~QVXVideoPlaylist() override;

    // Copies the record and the clips (the same videos in the same order, with their row ids).
    QVXVideoPlaylist& operator=(QVXVideoPlaylist& other);

    // The sum of the clips' durations, widened to 64 bits.
    qint64 getDuration();
    int getPhotoFilesCount();
    QVXVideoFilesSort* getQVXPhotoFilesSort();
    void saveMemory() {}

    DBVideoPlayListInfo dbVideoPlayListInfo;

private:
    std::unique_ptr<QVXVideoFilesSort> videoFilesSort;
    QVXVideoFiles* videoFiles;
};

Q_DECLARE_METATYPE(QVXVideoPlaylist*)
