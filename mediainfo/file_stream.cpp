#include "mediainfo/file_stream.h"

#include "mediainfo/utf.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

MfiFileStream::~MfiFileStream() { Close(); }

bool MfiFileStream::Open(const char16_t* path)
{
    Close();
    m_path = path ? path : u"";
    const std::string name = Utf16ToUtf8(m_path);
    // Only regular files are media files: opening a FIFO waits for a writer, a device may do anything.
    // The name is checked before it is opened, and what was opened once more (it may have changed in
    // between); opening without blocking keeps a FIFO put there meanwhile from holding the call.
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    do {
        m_fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) return false;
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(m_fd, F_SETFL, 0) != 0) {
        Close();
        return false;
    }
    return true;
}

void MfiFileStream::Close()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

std::uint64_t MfiFileStream::GetSize()
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || st.st_size < 0) return 0;
    return std::uint64_t(st.st_size);
}

int MfiFileStream::Read(void* buffer, std::uint32_t count, std::uint32_t* bytesRead)
{
    std::uint32_t total = 0;
    while (m_fd >= 0 && total < count) {
        const ssize_t n = ::read(m_fd, static_cast<char*>(buffer) + total, count - total);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += std::uint32_t(n);
    }
    if (bytesRead) *bytesRead = total;
    return total != 0;
}

int MfiFileStream::Seek(std::uint32_t offsetLow, std::int32_t offsetHigh, int origin)
{
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (m_fd < 0 || origin < 0 || origin > 2) return 0;
    const auto offset = off_t((std::uint64_t(std::uint32_t(offsetHigh)) << 32) | offsetLow);
    return ::lseek(m_fd, offset, kWhence[origin]) >= 0;
}
