/*
 * Serves small reads from one block that is refilled from the source when used up. The source
 * stands at `m_bufferEnd`, and the block covers the `m_valid` bytes before it; Seek relies on this
 * to tell whether a target is already buffered, so Read and Seek must keep these fields in step.
 */
#include "mediainfo/buffered_stream.h"

#include <algorithm>
#include <cstring>

// A capacity of 0 would request empty blocks and make each read fail, so it is at least 1.
MfiBufferedStream::MfiBufferedStream(IMfiStream& source, std::uint32_t bufferSize)
    : m_source(source), m_capacity(std::max<std::uint32_t>(bufferSize, 1))
{
}

int MfiBufferedStream::Read(void* buffer, std::uint32_t count, std::uint32_t* bytesRead)
{
    if (!m_buffer) m_buffer = std::make_unique<std::uint8_t[]>(m_capacity);
    std::uint32_t served = 0;
    while (served < count) {
        if (m_cursor == m_valid) {
            std::uint32_t got = 0;
            // A failed or empty refill ends the loop, and the bytes copied so far still count as
            // success.
            if (!m_source.Read(m_buffer.get(), m_capacity, &got) || got == 0) break;
            m_bufferEnd += got;
            m_valid = got;
            m_cursor = 0;
        }
        const std::uint32_t n = std::min(count - served, m_valid - m_cursor);
        std::memcpy(static_cast<std::uint8_t*>(buffer) + served, m_buffer.get() + m_cursor, n);
        m_cursor += n;
        served += n;
    }
    if (bytesRead) *bytesRead = served;
    return served != 0;
}

int MfiBufferedStream::Seek(std::uint32_t offsetLow, std::int32_t offsetHigh, int origin)
{
    const auto offset = std::int64_t((std::uint64_t(std::uint32_t(offsetHigh)) << 32) | offsetLow);
    const std::uint64_t bufferStart = m_bufferEnd - m_valid;
    const std::uint64_t position = bufferStart + m_cursor;
    if (origin == 0 || origin == 1) {
        const std::uint64_t target = (origin == 0 ? 0 : position) + std::uint64_t(offset);
        // With bytes 4096 to 8191 buffered, 5000 just sets the cursor to 904, while 8192 goes to
        // the source.
        if (target >= bufferStart && target < m_bufferEnd) {
            m_cursor = std::uint32_t(target - bufferStart);
            return 1;
        }
        if (!m_source.Seek(std::uint32_t(target), std::int32_t(target >> 32), 0)) return 0;
        m_bufferEnd = target;
    } else {
        if (!m_source.Seek(offsetLow, offsetHigh, origin)) return 0;
        // The source's new offset is unknown here; it is its size plus the offset.
        m_bufferEnd = m_source.GetSize() + std::uint64_t(offset);
    }
    // Empties the block, so the next Read refills from the new offset.
    m_valid = m_cursor = 0;
    return 1;
}
