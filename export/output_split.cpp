/*
 * Answers the questions a saving session asks about its output volume and names the numbered
 * parts. SystemVolumeFacts packs the system calls into replaceable functions, and CheckFreeSpace
 * and PartBelowLimit compare their answers with the limits. Failed queries lean towards caution
 * for the volume type and the free space.
 */
#include "export/output_split.h"

#include <QFileInfo>
#include <QString>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

namespace encodrix {
namespace {

constexpr long kMsdosMagic = 0x4d44;      // FAT12/16/32 and VFAT
constexpr long kExfatMagic = 0x2011BAB0;

}  // namespace

VolumeFacts SystemVolumeFacts()
{
    VolumeFacts facts;
    facts.mustSplit = [](const std::string& path) {
        struct statfs info {};
        // The folder is asked because the output file may not exist yet. A failed query counts as
        // a volume that needs splitting.
        if (::statfs(FolderOf(path).c_str(), &info) != 0) return true;
        return long(info.f_type) == kMsdosMagic || long(info.f_type) == kExfatMagic;
    };
    facts.freeBytes = [](const std::string& folder) -> std::optional<std::uint64_t> {
        struct statvfs info {};
        if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
        // Widened before multiplying, so a large volume cannot overflow a narrower type; f_bavail
        // leaves out blocks reserved for privileged users.
        return std::uint64_t(info.f_bavail) * info.f_frsize;
    };
    facts.fileSize = [](const std::string& path) -> std::optional<std::uint64_t> {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return std::nullopt;
        return std::uint64_t(info.st_size);
    };
    return facts;
}

std::string FolderOf(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
}

std::string NumberedPartPath(const std::string& original, int number)
{
    const QFileInfo info(QString::fromStdString(original));
    // Only the last extension is set apart: a.b.mov with number 1 becomes a.b_1.mov, and a name
    // ending in a bare dot keeps that dot.
    QString name = info.completeBaseName() + QLatin1Char('_') + QString::number(number);
    if (!info.suffix().isEmpty() || info.fileName().endsWith(QLatin1Char('.'))) name += QLatin1Char('.') + info.suffix();
    return (info.path() + QLatin1Char('/') + name).toStdString();
}

std::optional<std::uint64_t> CheckFreeSpace(const VolumeFacts& facts, const std::string& path)
{
    const std::optional<std::uint64_t> free = facts.freeBytes(FolderOf(path));
    // Exactly the floor still passes, and an unreadable volume counts as full.
    if (!free || *free < kFreeSpaceFloor) return std::nullopt;
    return free;
}

bool PartBelowLimit(const VolumeFacts& facts, const std::string& path)
{
    return facts.fileSize(path).value_or(0) < kPartSizeLimit;
}

}  // namespace encodrix
