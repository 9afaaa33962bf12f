// The library's videos in memory: QVXVideoFile items of "VideoInfo" rows (whole files and clips),
// kept in step with the table, every addition, update and removal announced by a signal. An item
// added without a thumbnail is still to do: the collection's worker reads its information and
// thumbnail and writes them back. Workers call in from their own threads: a change of a held item
// is made and announced on the collection's thread, where the views read the items. Signals are
// emitted with the buffer lock released and reach receivers on other threads queued.
#pragma once

#include "library/collections/owned_item_list.h"
#include "library/collections/video_file.h"
#include "library/collections/video_todo_worker.h"
#include "library/collections/video_update_flag.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QVector>

#include <memory>

// Whole files are found by their exact path; clips are found by id only.
struct VideoFileKeys {
    static int id(const QVXVideoFile& item) { return item.videoInfo.id; }
    static const QString* path(const QVXVideoFile& item)
    {
        const DBVideoInfo& v = item.videoInfo;
        return v.markIn < 0 && v.markOut < 0 ? &v.fullPath : nullptr;
    }
};

class QVXVideoFiles : public QObject {
    Q_OBJECT

public:
    // Makes the collection's worker; its thread starts with the first video to do.
    explicit QVXVideoFiles(QObject* parent = nullptr);
    // Stops the worker (waiting for it), then frees the items.
    ~QVXVideoFiles() override;

    // Contents. Items stay the collection's: a removed item stays readable until the notices queued
    // to the collection's thread before its removal have been delivered there.
    int photoFilesCount();
    QVXVideoFile* getPhotoFile(int index);  // null outside 0 to count - 1
    // The first whole-file item with exactly that path, its index; the first item with the id.
    QVXVideoFile* findPhotoFile(QString& fullPath);
    int getPhotoFileIndex(QString& fullPath);
    QVXVideoFile* findPhotoFileByID(int id);

    // Stores a copy of the item, noting whether its file exists, and announces it. A copy without a
    // thumbnail that is not in the trash becomes a video to do and wakes the worker.
    bool addPhotoFile(QVXVideoFile* photoFile);
    // Copies the item over the stored item with its id and announces that one; nothing is announced
    // when none has the id. Always true.
    bool updatePhotoFile(QVXVideoFile* photoFile);
    // Takes the stored item with the item's id out of the list and announces the argument; false,
    // announcing nothing, when none has the id.
    bool deletePhotoFile(QVXVideoFile* photoFile);

    // copyBuffer takes no lock of its own: the caller holds lockBuffer around it.
    void lockBuffer();
    void unlockBuffer();
    void copyBuffer(QVector<QVXVideoFile*>& buffer);
    void copyBuffer(QList<QVXVideoFile*>& buffer);

    // Append the library's rows (outside the trash can), the video roll's (the captured ones, not
    // held yet) or the trash can's (not held yet).
    void loadImageInfoFromDatabase();
    void loadVideoRoll();
    void loadTrashCan();

    // A video from outside the library: inserted when new (and added), taken back out of the trash
    // can (and added), rewritten when its time or size changed. Always true.
    bool addPhotoFileToDB(DBVideoInfo& info);
    // The import's entry: looks the video up by path and clip marks; inserts its row when there is
    // none, rewrites every column when the stored time or size differs, else writes nothing. The
    // record leaves with the id of its row. The collection's items are touched only by the update.
    bool _savePhotoFileToDB(DBVideoInfo& info);
    // Writes the flagged columns of the item's record to its row; once stored, the held item of that
    // id takes exactly those fields and the item's two flags, and is announced. Whether it was stored.
    bool updatePhotoFileToDB(QVXVideoFile* photoFile, QVFileUpdateFlag flags);

    // The trash can: each takes the item out of this collection once its statement ran.
    bool sendPhotoFileToTrashcan(QVXVideoFile* photoFile);
    bool RestorePhotoFileFromTrashcan(QVXVideoFile* photoFile);
    // Deletes the row for good when its trash mark is `deleted`, with the video's entries in the
    // playlists; false, the item kept, when no row was deleted.
    bool EmptyPhotoFile(QVXVideoFile* photoFile, bool deleted);

    // The worker's feed: a new copy (the caller's) of the first video still to do, which also wakes
    // the worker again; null when none is left.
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
    void photoFileDeleted(QVXVideoFile* pPhotoFile);

private:
    using Items = OwnedItemList<QVXVideoFile, VideoFileKeys>;

    // Appends every row of `select`; skips rows whose id is held when asked.
    void loadRows(const char* select, bool capturedColumn, bool skipHeldIds);
    void restartWorker();
    // Hands the change of the held item of that id to the collection's thread and announces it
    // there. A copy whose to-do state ends is not handed out again meanwhile.
    template <class Change>
    void changeHeld(int id, bool endsToDo, Change change);

    Items m_items{*this};
    // The videos whose completed copy is on its way to the collection's thread (under the buffer lock).
    QSet<int> m_completing;
    std::unique_ptr<VideoToDoWorker> m_worker;
};

template <class Change>
void QVXVideoFiles::changeHeld(int id, bool endsToDo, Change change)
{
    if (endsToDo) {
        std::lock_guard lock(m_items.mutex());
        m_completing.insert(id);
    }
    m_items.changeFirstWithId(
        id,
        [this, id, endsToDo, change](QVXVideoFile& held) {
            change(held);
            if (endsToDo) m_completing.remove(id);  // the lock is held
        },
        [this, id, endsToDo](Items::Placed placed) {
            if (endsToDo && !placed.item) {
                std::lock_guard lock(m_items.mutex());
                m_completing.remove(id);
            }
            if (placed.item) emit photoFileUpdated(placed.index, placed.item);
        });
}
