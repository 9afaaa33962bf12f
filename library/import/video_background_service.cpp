/*
 * Runs the collection's unfinished videos through the plug-in on a thread of its own. The
 * collection chooses the video and stores the result; this class supplies the read and decides
 * whether it counts. m_wake lets Restart end the sleep between rounds, and the atomic m_stop is
 * checked both before and after each read.
 */
#include "library/import/video_background_service.h"

#include "library/collections/video_files.h"
#include "library/import/import_records.h"
#include "library/import/media_basic_info.h"
#include "library/import/video_helper_binding.h"

#include <memory>

namespace {

constexpr int kVideoRead = 2;
constexpr int kVideoNotRead = 1;
constexpr int kThumbnailBox = 256;

// Every video collection of the library completes its videos through its own service.
[[maybe_unused]] const bool registered = [] {
    SetVideoToDoWorkerMaker([](QVXVideoFiles* videos) -> std::unique_ptr<VideoToDoWorker> {
        return std::make_unique<VideoBackgroundService>(videos);
    });
    return true;
}();

}  // namespace

VideoBackgroundService::VideoBackgroundService(QVXVideoFiles* collection) : m_collection(collection) {}

VideoBackgroundService::~VideoBackgroundService()
{
    // A QThread must not be destroyed while it runs, and run still uses this object's members.
    Stop();
}

bool VideoBackgroundService::Start()
{
    start(QThread::IdlePriority);
    return true;
}

bool VideoBackgroundService::Restart()
{
    if (isRunning()) m_wake.set();
    else Start();
    return true;
}

bool VideoBackgroundService::Stop()
{
    quit();
    m_stop = true;
    m_wake.set();
    wait();
    return true;
}

bool VideoBackgroundService::WaitForNextFolder()
{
    m_wake.wait();
    return true;
}

int VideoBackgroundService::GetVideoInfo(QVXVideoFile& file)
{
    // Reads into a separate object, so a failed read leaves the video's record untouched.
    MediaBasicInfo read;
    if (read.ReadFileWithThumbnail(file.videoInfo.fullPath, kThumbnailBox, kThumbnailBox) != win::S_OK)
        return kVideoNotRead;
    TakeReadInformation(read, file.videoInfo);
    return kVideoRead;
}

void VideoBackgroundService::run()
{
    // Keeps the plug-in loaded between videos; otherwise the count could fall to 0 after each read
    // and the next would load it again.
    const videohelper::Reference plugin;  // one reference for the whole run
    if (!m_collection) return;
    m_collection->threadOpenConnection();
    while (!m_stop) {
        // Cleared before the work, not after it: a Restart during the work leaves the event set,
        // and the wait below returns at once for another round.
        m_wake.reset();
        // A read that a stop overtook is dropped: nothing of it is written.
        CompleteNextToDo(*m_collection,
                         [this](QVXVideoFile& video) { return !m_stop && GetVideoInfo(video) == kVideoRead && !m_stop; });
        WaitForNextFolder();
    }
    m_collection->threadCloseConnection();
}
