// The worker of a video collection that completes the videos still lacking their information or
// thumbnail. The collection makes one for itself through the maker that the library's import part
// registers (none is registered: the collection has no worker and its videos stay to do until the
// host completes them), and tells it through Restart that there is work.
#pragma once

#include <functional>
#include <memory>

class QVXVideoFile;
class QVXVideoFiles;

class VideoToDoWorker {
public:
    virtual ~VideoToDoWorker() = default;
    // Starts the worker's thread when it does not run, else wakes it.
    virtual bool Restart() = 0;
};

using VideoToDoWorkerMaker = std::function<std::unique_ptr<VideoToDoWorker>(QVXVideoFiles*)>;

// The maker used by every video collection made afterwards; an empty one makes none.
void SetVideoToDoWorkerMaker(VideoToDoWorkerMaker maker);

// One step of a worker: takes the next video still to do, lets `read` fill in what it can read of
// it (false when the video could not be read), and ends its to-do state: what was read is written
// to its row and into the held item, and when nothing was read or the write failed the held item is
// marked done in memory, so that a video that cannot be completed is not handed out again. False
// when no video was left to do.
bool CompleteNextToDo(QVXVideoFiles& videos, const std::function<bool(QVXVideoFile&)>& read);
