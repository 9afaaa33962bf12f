// A fuzz input as a file that the product opens by name, the way it opens outside files: an
// in-memory file (memfd) named /proc/self/fd/N, rewritten for each input. One per target process.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

class MemoryFile {
public:
    MemoryFile() : m_fd(memfd_create("fuzz-input", MFD_CLOEXEC))
    {
        if (m_fd < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        m_path = u"/proc/self/fd/" + Utf16(std::to_string(m_fd));
    }
    ~MemoryFile() { close(m_fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // The file now holds exactly `bytes`; its name.
    const std::u16string& Hold(const std::uint8_t* bytes, std::size_t size)
    {
        std::size_t done = 0;
        bool written = ftruncate(m_fd, 0) == 0;
        while (written && done < size) {
            const ssize_t step = pwrite(m_fd, bytes + done, size - done, off_t(done));
            written = step > 0;
            if (written) done += std::size_t(step);
        }
        if (!written) {
            std::perror("writing the in-memory file");
            std::abort();
        }
        return m_path;
    }

private:
    static std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

    const int m_fd;
    std::u16string m_path;
};

}  // namespace fuzzsupport
