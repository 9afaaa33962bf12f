// What the page learns from the file system and the clock while it saves captures: the free space
// of a folder's volume, whether that volume takes files of any size, a file's size and how long a
// recording has run. Tests put facts of their own in its place.
#pragma once

#include <QString>

#include <cstdint>

namespace camera {

class CaptureFacts {
public:
    virtual ~CaptureFacts() = default;

    // Bytes free for this user on the volume that holds `path` (which need not exist yet).
    virtual std::uint64_t FreeBytes(const QString& path) const;
    // False on the FAT family, whose files end at 4 GiB, and for a volume that cannot be asked.
    virtual bool TakesFilesOfAnySize(const QString& path) const;
    virtual double FileSizeMb(const QString& path) const;
    // The whole seconds between a recording's start and now, both from the device's millisecond clock.
    virtual std::uint32_t RecordedSeconds(std::uint32_t startMs, std::uint32_t nowMs) const;
};

}  // namespace camera
