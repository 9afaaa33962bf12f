/*
 * Reserves an empty file beside the target, leaves the caller to write under that name, and then
 * renames the finished outputs to the target's names. Commit syncs the data first, renames second
 * and syncs the folder last, so that a target name does not come to stand for data that never
 * reached the disk. The destructor removes the reserved file unless Commit has already cleared its
 * name.
 */
#include "engine/conversion_target.h"

#include "export/save_start.h"
#include "platform/win/debug_output.h"
#include "platform/win/utf16.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace conversion {
namespace {

bool Stat(const QString& path, struct stat& info)
{
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

// Flushes a file (or a folder's entries) to the disk.
bool Sync(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    // The descriptor is closed even when fsync failed, and an error from close counts as a failed
    // sync too.
    return ::close(fd) == 0 && synced;
}

}  // namespace

bool IsSameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    return Stat(a, first) && Stat(b, second) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

TemporaryTarget::TemporaryTarget(const QString& target) : m_target(target)
{
    const QFileInfo info(target);
    // Only the part after the last dot counts: a.tar.gz gives the suffix .gz and the base a.tar.
    m_suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = info.fileName().left(info.fileName().size() - m_suffix.size());
    QByteArray pattern = QFile::encodeName(info.dir().filePath(QLatin1Char('~') + base + QStringLiteral("-XXXXXX") + m_suffix));
    // mkstemps replaces the six X's in place and needs the length of what follows them in encoded
    // bytes, which can differ from the QString length.
    const int fd = ::mkstemps(pattern.data(), int(QFile::encodeName(m_suffix).size()));
    if (fd < 0) {
        qCWarning(lcPlatform) << "conversion: no temporary file beside" << target << std::strerror(errno);
        return;
    }
    ::close(fd);
    m_temporary = QFile::decodeName(pattern);
    m_stem = m_temporary.left(m_temporary.size() - m_suffix.size());
}

TemporaryTarget::~TemporaryTarget()
{
    if (!m_temporary.isEmpty()) ::unlink(QFile::encodeName(m_temporary).constData());
}

QString TemporaryTarget::TargetNameOf(const QString& written) const
{
    if (!written.startsWith(m_stem) || !written.endsWith(m_suffix)) return {};
    // With the target /v/clip.avi and the temporary /v/~clip-Ab12Cd.avi, the part
    // /v/~clip-Ab12Cd_1.avi leaves "_1" and becomes /v/clip_1.avi; the temporary name itself
    // leaves nothing and becomes the target.
    const QString number = written.mid(m_stem.size(), written.size() - m_stem.size() - m_suffix.size());
    return m_target.left(m_target.size() - m_suffix.size()) + number + m_suffix;
}

bool TemporaryTarget::Commit(const tagSAVED_FILE_INFO* written)
{
    // An empty list returns before the name is cleared, so the destructor still removes the
    // reserved file.
    if (m_temporary.isEmpty() || !written) return false;
    bool complete = true;
    // All files are synced before the first rename, so a failed sync leaves every target
    // untouched.
    for (const tagSAVED_FILE_INFO* file = written; file && complete; file = file->next)
        complete = Sync(win::FromUtf16Field(file->path, 260), O_RDONLY);
    for (const tagSAVED_FILE_INFO* file = written; file; file = file->next) {
        const QString from = win::FromUtf16Field(file->path, 260);
        const QString to = TargetNameOf(from);
        if (complete && !to.isEmpty() &&
            std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
            continue;
        }
        if (complete) qCWarning(lcPlatform) << "conversion: cannot name the output" << to << std::strerror(errno);
        // From here on the remaining files are removed instead of renamed; those renamed earlier
        // keep their new names.
        complete = false;
        ::unlink(QFile::encodeName(from).constData());  // an output that did not make it is not left behind
    }
    // A rename lasts through a crash only once the folder's own entries are on the disk.
    complete = complete && Sync(QFileInfo(m_target).absolutePath(), O_RDONLY | O_DIRECTORY);
    m_temporary.clear();  // renamed or removed: nothing of it is left to clean up
    return complete;
}

}  // namespace conversion
