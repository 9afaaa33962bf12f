/*
 * Keeps one POSIX descriptor, where -1 means no open file: Create sets it, Append and WriteAt use
 * it, and Close syncs and gives it up, with helpers for paths, syncing and rounding beside it.
 */
#include "export/output_file.h"

#include "platform/win/utf16.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace encodrix {

std::string FileSystemPath(const char16_t* field)
{
    return win::FromUtf16Field(field, 260).toStdString();
}

OutputFile::~OutputFile()
{
    Close();
}

bool OutputFile::Create(const std::string& path)
{
    Close();
    ::unlink(path.c_str());
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return m_fd >= 0;
}

bool OutputFile::Append(const void* data, std::size_t bytes)
{
    const auto* p = static_cast<const char*>(data);
    while (m_fd >= 0 && bytes > 0) {
        const ssize_t n = ::write(m_fd, p, bytes);
        // A signal that arrives before any byte is written repeats the same write; a short write
        // moves on by n and loops for the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        bytes -= std::size_t(n);
    }
    return m_fd >= 0;
}

bool OutputFile::WriteAt(std::uint64_t offset, const void* data, std::size_t bytes)
{
    // pwrite leaves the append position alone, so a header can be patched between appends.
    return m_fd >= 0 && ::pwrite(m_fd, data, bytes, off_t(offset)) == ssize_t(bytes);
}

bool OutputFile::Close()
{
    if (m_fd < 0) return false;
    const bool synced = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    // Reset even when the close failed, so the destructor does not close the same number again.
    m_fd = -1;
    return synced && closed;
}

bool SyncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

void RemoveFile(const std::string& path)
{
    ::unlink(path.c_str());
}

std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    if (c == 0) return -1;
    const __int128 product = __int128(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const __int128 ap = product < 0 ? -product : product, ac = c < 0 ? -c : c;
    // Half the divisor is added to the absolute values: 5 x 1 / 2 gives (5 + 1) / 2 = 3, and -5
    // gives -3.
    const __int128 q = (ap + ac / 2) / ac;
    return std::int64_t(negative ? -q : q);
}

}  // namespace encodrix
