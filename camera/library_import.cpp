#include "camera/library_import.h"

#include "library/import/add_file_to_photo_library.h"
#include "library/import/add_file_to_video_library.h"

namespace camera {
namespace {

class PhotoImportThread : public PhotoLibraryImport {
public:
    void Stop() override { m_thread.Stop(); }
    void Start(const QString& path) override { m_thread.Start(path); }
    void Start2(const QStringList& paths) override
    {
        QList<QString> batch = paths;
        m_thread.Start2(batch);
    }

private:
    AddFileToPhotoLibrary m_thread;
};

class VideoImportThread : public VideoLibraryImport {
public:
    void Stop() override { m_thread.Stop(); }
    void Start(const QString& path, const VideoRecord& record) override
    {
        // The library takes the first frame from a global-memory block and copies it before Start
        // returns, so the block lives only across the call.
        MyAddVideoInfo info{record.width, record.height, record.aspectX, record.aspectY, record.durationMs, nullptr};
        if (record.firstFrame) info.frame = win::GlobalCopy(record.firstFrame, record.firstFrameBytes);
        m_thread.Start(path, &info);
        if (info.frame) win::GlobalFree(info.frame);
    }

private:
    AddFileToVideoLibrary m_thread;
};

}  // namespace

std::unique_ptr<PhotoLibraryImport> CreatePhotoLibraryImport()
{
    return std::make_unique<PhotoImportThread>();
}

std::unique_ptr<VideoLibraryImport> CreateVideoLibraryImport()
{
    return std::make_unique<VideoImportThread>();
}

}  // namespace camera
