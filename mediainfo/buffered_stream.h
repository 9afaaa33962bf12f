// Reads ahead from another stream in large blocks, for scans that read a few bytes at a time.
#pragma once

#include "mediainfo/mfi_stream.h"

#include <cstddef>
#include <memory>

class MfiBufferedStream final : public IMfiStream {
public:
    // `source` is not owned, must outlive this stream and stand at offset 0 when it is made.
    MfiBufferedStream(IMfiStream& source, std::uint32_t bufferSize);

    std::uint64_t GetSize() override { return m_source.GetSize(); }
    int Read(void* buffer, std::uint32_t count, std::uint32_t* bytesRead) override;
    // A target inside the buffered bytes only moves the read position; any other goes to the source.
    int Seek(std::uint32_t offsetLow, std::int32_t offsetHigh, int origin) override;
    const char16_t* GetPath() override { return nullptr; }

private:
    IMfiStream& m_source;
    std::uint32_t m_capacity;
    std::unique_ptr<std::uint8_t[]> m_buffer;  // allocated on the first read
    std::uint32_t m_valid = 0;                 // bytes in the buffer
    std::uint32_t m_cursor = 0;                // read position inside the buffer
    std::uint64_t m_bufferEnd = 0;             // source offset of the buffer's end
};
