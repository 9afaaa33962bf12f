/*
 * Stores one video, marked as captured, on an idle-priority thread. Start waits for the earlier
 * run and then takes copies of the path and the record. The run writes a row from these, and if
 * that leaves no thumbnail it reads the file through the helper plug-in and updates the row. Stop
 * interrupts no step; it only keeps the second one from starting or being written.
 */
#include "library/import/add_file_to_video_library.h"

#include "library/collections/video_files.h"
#include "library/import/import_records.h"
#include "library/import/media_basic_info.h"
#include "library/import/video_helper_binding.h"
#include "library/storage/database_service.h"
#include "platform/imaging/image_helper.h"

namespace {

constexpr int kThumbnailBox = 256;

// BMP file bytes of the frame fitted into the box; empty when it cannot be made.
QByteArray frameThumbnail(win::HGLOBAL frame, QSize box)
{
    QByteArray bytes;
    win::HGLOBAL resampled = IxDibResampleHQ(frame, box.width(), box.height());
    // The resampled copy is freed here; the source frame stays with the caller.
    if (resampled) {
        DibHandleToBmpBytes(resampled, bytes);
        win::GlobalFree(resampled);
    }
    return bytes;
}

}  // namespace

QSize VideoThumbnailBox(int aspectX, int aspectY, int frameWidth, int frameHeight)
{
    // An aspect term of 0 is replaced by the frame's own measure.
    const qint64 ax = aspectX ? aspectX : frameWidth;
    const qint64 ay = aspectY ? aspectY : frameHeight;
    if (ax <= 0 || ay <= 0) return {};
    // The longer side becomes 256: 16:9 gives 256 x 144, and 9:16 gives 144 x 256. A very long
    // shape such as 1000:1 rounds to a height of 0, an empty size for which no thumbnail is made.
    if (kThumbnailBox * ay > kThumbnailBox * ax) return QSize(int(kThumbnailBox * ax / ay), kThumbnailBox);
    return QSize(kThumbnailBox, int(kThumbnailBox * ay / ax));
}

AddFileToVideoLibrary::AddFileToVideoLibrary() = default;

AddFileToVideoLibrary::~AddFileToVideoLibrary()
{
    wait();
    // Only after the wait, because the thread reads the record and its frame.
    ReleaseVideoInfo();
}

bool AddFileToVideoLibrary::Start(QString path, MyAddVideoInfo* info)
{
    wait();  // the path and the record are the running thread's until it ends
    m_path = path;
    ReleaseVideoInfo();
    if (info) {
        m_info = std::make_unique<MyAddVideoInfo>(*info);
        // The record needs a frame of its own, since ReleaseVideoInfo frees it and must not free
        // the caller's.
        m_info->frame = info->frame ? IxDibDuplicate(info->frame) : nullptr;
    }
    m_stop = false;
    start(QThread::IdlePriority);
    return true;
}

bool AddFileToVideoLibrary::Stop()
{
    m_stop = true;
    wait();
    return true;
}

void AddFileToVideoLibrary::run()
{
    addVideoFile(m_path);
}

void AddFileToVideoLibrary::ReleaseVideoInfo()
{
    if (m_info && m_info->frame) win::GlobalFree(m_info->frame);
    m_info.reset();
}

bool AddFileToVideoLibrary::addVideoFile(QString path)
{
    DatabaseService* service = getDatabaseService();
    if (!service) return true;
    service->Initialize(false);
    VideoInfoDB* videos = service->getVideoInfoDB();
    if (!videos) {
        service->UnInitialize();
        return true;
    }
    const QFileInfo file(path);
    DBVideoInfo info;
    getVideoBaseInfoFromFile(file, info);
    info.fIsCaptured = true;
    if (m_info) {
        info.resolutionX = m_info->width;
        info.resolutionY = m_info->height;
        info.duration = m_info->duration;
        info.aspectRatioX = m_info->aspectX;
        info.aspectRatioY = m_info->aspectY;
        if (m_info->frame) {
            // A record whose aspect and size are all 0 gives no shape, and no thumbnail.
            const QSize box = VideoThumbnailBox(m_info->aspectX, m_info->aspectY, m_info->width, m_info->height);
            if (!box.isEmpty()) info.thumbnail = frameThumbnail(m_info->frame, box);
        }
    }
    QVXVideoFiles writer;
    videos->openConnection();
    // Written before the slower plug-in read, so the row does not depend on that read or on a Stop
    // during it.
    writer._savePhotoFileToDB(info);
    videos->closeConnection();

    if (info.thumbnail.isEmpty() && !m_stop) {
        getThumbnailFromFile(file, info);
        // Stop may have come during the read; its result is then dropped.
        if (!m_stop) {
            QVXVideoFile item;
            item.setDBImageInfo(info);
            videos->openConnection();
            writer.updatePhotoFileToDB(&item, VideoUpdate::All);
            videos->closeConnection();
        }
    }
    service->UnInitialize();
    return true;
}

void AddFileToVideoLibrary::getVideoBaseInfoFromFile(const QFileInfo& file, DBVideoInfo& info)
{
    FillVideoFileFields(file, info);
    // Cuts only the last suffix: "trip.day1.mp4" becomes "trip.day1".
    info.name = file.completeBaseName();
    info.rating = 0;
}

bool AddFileToVideoLibrary::getThumbnailFromFile(const QFileInfo& file, DBVideoInfo& info)
{
    // Declared before the reader, so it is released after the reader is destroyed.
    const videohelper::Reference plugin;
    MediaBasicInfo read;
    if (read.ReadFileWithThumbnail(file.absoluteFilePath(), kThumbnailBox, kThumbnailBox) != win::S_OK) return false;
    TakeReadInformation(read, info);
    return true;
}
