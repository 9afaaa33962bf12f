// Output splitting and the free-space floor: on FAT-family volumes a part must stay below
// 0xFF000000 bytes, so a session ends a part at a cut point and goes on in a numbered file; on every
// volume it stops before the disk is full.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace encodrix {

inline constexpr std::uint64_t kPartSizeLimit = 0xFF000000ull;
inline constexpr std::uint64_t kFreeSpaceFloor = 51'200;

// What a session asks of the output volume; tests put in their own answers.
struct VolumeFacts {
    // True when files on the volume holding `path` must be split (FAT family, or unknown).
    std::function<bool(const std::string& path)> mustSplit;
    // Bytes available to the caller on the volume holding the folder; nothing when unreadable.
    std::function<std::optional<std::uint64_t>(const std::string& folder)> freeBytes;
    // Size of a file; nothing when it cannot be read.
    std::function<std::optional<std::uint64_t>(const std::string& path)> fileSize;
};

// The real volume, through statfs, statvfs and stat.
VolumeFacts SystemVolumeFacts();

// The folder of an output path.
std::string FolderOf(const std::string& path);
// name.ext -> name_<number>.ext in the same folder.
std::string NumberedPartPath(const std::string& original, int number);

// Free bytes of the output path's folder when they are at least the floor.
std::optional<std::uint64_t> CheckFreeSpace(const VolumeFacts& facts, const std::string& path);
// True while the file at `path` is below the part size limit (an unreadable size counts as 0).
bool PartBelowLimit(const VolumeFacts& facts, const std::string& path);

}  // namespace encodrix
