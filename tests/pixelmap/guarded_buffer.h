// A buffer whose last byte sits just before an inaccessible page, so that any read or write past
// its end faults at once.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace testsupport {

class GuardedBuffer {
public:
    explicit GuardedBuffer(std::size_t bytes, std::uint8_t fill = 0xCD) : m_size(bytes)
    {
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        m_mapped = (bytes + page - 1) / page * page + page;
        m_base = static_cast<std::uint8_t*>(mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(m_base + m_mapped - page, page, PROT_NONE);
        m_data = m_base + m_mapped - page - bytes;
        std::memset(m_data, fill, bytes);
    }
    ~GuardedBuffer() { munmap(m_base, m_mapped); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    std::uint8_t* data() { return m_data; }
    std::size_t size() const { return m_size; }
    std::uint8_t& operator[](std::size_t i) { return m_data[i]; }

private:
    std::uint8_t* m_base = nullptr;
    std::uint8_t* m_data = nullptr;
    std::size_t m_mapped = 0;
    std::size_t m_size = 0;
};

// Rows of a picture inside a guarded buffer, addressed by a first-row pointer and a signed pitch
// (a negative pitch stores the rows bottom-up, the first row last in memory).
struct GuardedPicture {
    GuardedPicture(std::size_t rowBytes, std::size_t rows, std::size_t padding, bool bottomUp)
        : pitch(std::ptrdiff_t(rowBytes + padding)), buffer(std::size_t(pitch) * (rows - 1) + rowBytes)
    {
        firstRow = bottomUp ? buffer.data() + std::size_t(pitch) * (rows - 1) : buffer.data();
        if (bottomUp) pitch = -pitch;
    }
    std::uint8_t* row(std::size_t r) { return firstRow + std::ptrdiff_t(r) * pitch; }

    std::ptrdiff_t pitch;
    GuardedBuffer buffer;
    std::uint8_t* firstRow;
};

}  // namespace testsupport
