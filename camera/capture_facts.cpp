/*
 * Answers the page's questions about disk space, volume type, file size and recording time by
 * forwarding to the shell helpers or by plain arithmetic, keeping no state.
 */
#include "camera/capture_facts.h"

#include "camera/camera_helpers.h"
#include "shell/common/system_helpers.h"

#include <QFileInfo>

namespace camera {

std::uint64_t CaptureFacts::FreeBytes(const QString& path) const
{
    if (path.isEmpty()) return 0;
    const QFileInfo info(path);
    return GetFreeDiskSpace(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

bool CaptureFacts::TakesFilesOfAnySize(const QString& path) const
{
    return IsNtfsVolume(path);
}

double CaptureFacts::FileSizeMb(const QString& path) const
{
    return GetFileSizeInUnit(path, kSizeMegabytes);
}

std::uint32_t CaptureFacts::RecordedSeconds(std::uint32_t startMs, std::uint32_t nowMs) const
{
    // Unsigned subtraction survives one wrap of the clock: from 4294967000 to 1704 is 2000 ms, so
    // 2.
    return (nowMs - startMs) / 1000;
}

}  // namespace camera
