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
}  // namespace

VideoBackgroundService::VideoBackgroundService(QVXVideoFiles* collection) : m_collection(collection) {}

VideoBackgroundService::~VideoBackgroundService()
{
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
    MediaBasicInfo read;
    if (read.ReadFileWithThumbnail(file.videoInfo.fullPath, kThumbnailBox, kThumbnailBox) != win::S_OK)
        return kVideoNotRead;
    TakeReadInformation(read, file.videoInfo);
    return kVideoRead;
}

void VideoBackgroundService::writeBack(QVXVideoFile& file, int readResult)
{
    file.infoComplete = true;
    // Only what was read is written, so a change made to the video meanwhile stays.
    if (readResult == kVideoRead && m_collection->updatePhotoFileToDB(&file, VideoUpdate::ReadInformation)) return;
    m_collection->completeToDo(&file);
}

void VideoBackgroundService::run()
{
    const videohelper::Reference plugin;  // one reference for the whole run
    if (!m_collection) return;
    m_collection->threadOpenConnection();
    while (!m_stop) {
        m_wake.reset();
        const std::unique_ptr<QVXVideoFile> item(m_collection->GetNextFileToDO());
        if (item && !m_stop) {
            const int read = GetVideoInfo(*item);
            if (!m_stop) writeBack(*item, read);
        }
        WaitForNextFolder();
    }
    m_collection->threadCloseConnection();
}
