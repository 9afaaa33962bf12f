// The worker thread of a video collection that completes the videos still lacking their
// information or thumbnail: it takes them one by one from the collection, reads each through the
// video helper plug-in and writes what it read back through the collection. It sleeps while nothing
// is left and wakes when the collection restarts it. Every video collection made in the library gets
// one (the import part registers it) and owns it.
#pragma once

#include "library/collections/video_todo_worker.h"
#include "library/import/manual_reset_event.h"

#include <QThread>

#include <atomic>

class QVXVideoFile;
class QVXVideoFiles;

class VideoBackgroundService : public QThread, public VideoToDoWorker {
    Q_OBJECT

public:
    // Keeps the collection; the thread starts with the first Restart.
    explicit VideoBackgroundService(QVXVideoFiles* collection);
    // Stops the thread and waits for it.
    ~VideoBackgroundService() override;

    // Starts the thread at idle priority.
    bool Start();
    // Wakes the running thread, or starts it.
    bool Restart() override;
    // Asks the thread to end and waits until it has: the video being read is finished (a read through
    // the plug-in is one file's work) and dropped, nothing of it is written.
    bool Stop();

protected:
    // Sleeps until the thread is woken.
    bool WaitForNextFolder();
    // Reads the video into the item's record: 2 when read, 1 when not (the record stays as it was).
    int GetVideoInfo(QVXVideoFile& file);
    void run() override;

private:
    QVXVideoFiles* m_collection;
    ManualResetEvent m_wake;
    std::atomic<bool> m_stop{false};
};
