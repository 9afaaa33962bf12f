/*
 * Serves reads from an owned block at a position that Read advances and Seek replaces after
 * checking it. The position never passes the size, so the subtraction in Read cannot wrap.
 */
#include "mediainfo/memory_stream.h"

#include <algorithm>
#include <cstring>

// A null block gets size 0, whatever size was passed.
MfiMemoryStream::MfiMemoryStream(std::unique_ptr<std::uint8_t[]> block, std::uint64_t size)
    : m_block(std::move(block)), m_size(m_block ? size : 0)
{
}

int MfiMemoryStream::Read(void* buffer, std::uint32_t count, std::uint32_t* bytesRead)
{
    const auto n = std::uint32_t(std::min<std::uint64_t>(count, m_size - m_position));
    if (n) std::memcpy(buffer, m_block.get() + m_position, n);
    m_position += n;
    if (bytesRead) *bytesRead = n;
    return n != 0;
}

int MfiMemoryStream::Seek(std::uint32_t offsetLow, std::int32_t offsetHigh, int origin)
{
    const auto offset = std::int64_t((std::uint64_t(std::uint32_t(offsetHigh)) << 32) | offsetLow);
    const std::uint64_t base = origin == 0 ? 0 : origin == 1 ? m_position : m_size;
    if (origin < 0 || origin > 2) return 0;
    // Unsigned wrap-around turns a target before the start into a huge one, which the check refuses.
    const std::uint64_t target = base + std::uint64_t(offset);
    // With 100 bytes, origin 2 and offset -4 lead to 96, while offset 0 is refused.
    if (target >= m_size) return 0;
    m_position = target;
    return 1;
}
