#include "library/collections/video_playlist.h"

namespace {
[[maybe_unused]] const int registered = qRegisterMetaType<QVXVideoPlaylist*>("QVXVideoPlaylist*");
// Every video that is not in the trash can.
constexpr int kClipMask =
    QVXVideoFilesSort::AcceptCaptured | QVXVideoFilesSort::AcceptNotCaptured | QVXVideoFilesSort::AcceptNotDeleted;
}  // namespace

QVXVideoPlaylist::QVXVideoPlaylist(QVXVideoFiles* files)
    : videoFilesSort(std::make_unique<QVXVideoFilesSort>(nullptr, kClipMask)), videoFiles(files)
{
}

QVXVideoPlaylist::~QVXVideoPlaylist() = default;

QVXVideoPlaylist& QVXVideoPlaylist::operator=(QVXVideoPlaylist& other)
{
    if (&other == this) return *this;
    dbVideoPlayListInfo = other.dbVideoPlayListInfo;
    *videoFilesSort = *other.videoFilesSort;
    return *this;
}

qint64 QVXVideoPlaylist::getDuration()
{
    qint64 total = 0;
    for (int i = 0; i < videoFilesSort->photoFilesCount(); ++i)
        total += videoFilesSort->getQVXViewPhotoFile(i)->getQVXPhotoFile()->videoInfo.duration;
    return total;
}

int QVXVideoPlaylist::getPhotoFilesCount()
{
    return videoFilesSort->photoFilesCount();
}

QVXVideoFilesSort* QVXVideoPlaylist::getQVXPhotoFilesSort()
{
    return videoFilesSort.get();
}
