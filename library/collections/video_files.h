// The library's videos in memory: QVXVideoFile items of "VideoInfo" rows, kept in step with the
// table, every addition and update announced by a signal. An item added without a thumbnail is
// still to do: the collection's background service reads its information and thumbnail through the
// video helper plug-in and writes them back. Workers call in from their own threads; signals are
// emitted with the buffer lock released and reach receivers on other threads queued.
#pragma once

#include "library/collections/owned_item_list.h"
#include "library/collections/video_file.h"
#include "library/collections/video_update_flag.h"

#include <QObject>

#include <memory>

class VideoBackgroundService;

struct VideoFileKeys {
    static int id(const QVXVideoFile& item) { return item.videoInfo.id; }
    static QString path(const QVXVideoFile& item) { return item.videoInfo.fullPath; }
};

class QVXVideoFiles : public QObject {
    Q_OBJECT

public:
    // Builds the collection's background service; its thread starts with the first video to do.
    explicit QVXVideoFiles(QObject* parent = nullptr);
    // Stops the background service (waiting for it), then frees the items.
    ~QVXVideoFiles() override;

    // Contents. Items stay the collection's.
    int photoFilesCount();
    QVXVideoFile* getPhotoFile(int index);  // null outside 0 to count - 1
    QVXVideoFile* findPhotoFileByID(int id);

    // Stores a copy of the item, noting whether its file exists, and announces it. A copy without a
    // thumbnail that is not in the trash becomes a video to do and wakes the background service.
    bool addPhotoFile(QVXVideoFile* photoFile);
    // Copies the item over the stored item with its id and announces that one; nothing is announced
    // when none has the id. Always true.
    bool updatePhotoFile(QVXVideoFile* photoFile);

    // The import's entry: looks the video up by path and clip marks; inserts its row when there is
    // none, rewrites every column when the stored time or size differs, else writes nothing. The
    // record leaves with the id of its row. The collection's items are touched only by the update.
    bool _savePhotoFileToDB(DBVideoInfo& info);
    // Writes the flagged columns of the item's record to its row; once stored, the held item of that
    // id takes exactly those fields and the item's two flags, and is announced. Whether it was stored.
    bool updatePhotoFileToDB(QVXVideoFile* photoFile, QVFileUpdateFlag flags);

    // The background service's feed: a new copy (the caller's) of the first video still to do, which
    // also wakes the service again; null when none is left.
    QVXVideoFile* GetNextFileToDO();
    // Ends the to-do state of the held item with the item's id, in memory only, and announces it:
    // for a video that could not be read or whose information could not be stored.
    void completeToDo(QVXVideoFile* photoFile);

    // The calling thread's connection of "VideoInfo".
    void threadOpenConnection();
    void threadCloseConnection();

signals:
    void photoFileAdded(int iIndex, QVXVideoFile* pPhotoFile);
    void photoFileUpdated(int iIndex, QVXVideoFile* pPhotoFile);

private:
    using Items = OwnedItemList<QVXVideoFile, VideoFileKeys>;

    Items m_items;
    std::unique_ptr<VideoBackgroundService> m_service;
};
