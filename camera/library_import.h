// The page's hand-over of new captures to the media library. Stop waits for the import that runs,
// so imports queue and never overlap; Start hands over one photo, or one video with its record; Start2
// the photos of a burst. The hand-overs a page makes run the library's import threads; tests put their
// own in place.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace camera {

// What the library needs of a new recording besides its file.
struct VideoRecord {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t aspectX = 0;
    std::int32_t aspectY = 0;
    std::int32_t durationMs = 0;
    void* firstFrame = nullptr;  // a packed DIB of the first frame, freed with std::free
    std::uint32_t firstFrameBytes = 0;
};

class PhotoLibraryImport {
public:
    virtual ~PhotoLibraryImport() = default;
    virtual void Stop() {}
    virtual void Start(const QString& /*path*/) {}
    virtual void Start2(const QStringList& /*paths*/) {}
};

class VideoLibraryImport {
public:
    virtual ~VideoLibraryImport() = default;
    virtual void Stop() {}
    virtual void Start(const QString& /*path*/, const VideoRecord& /*record*/) {}
};

// The hand-overs a new page uses.
std::unique_ptr<PhotoLibraryImport> CreatePhotoLibraryImport();
std::unique_ptr<VideoLibraryImport> CreateVideoLibraryImport();

}  // namespace camera
