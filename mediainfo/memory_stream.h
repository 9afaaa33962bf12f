// A stream over a block of memory that it owns (an inflated movie header, a caller's bytes).
#pragma once

#include "mediainfo/mfi_stream.h"

#include <cstddef>
#include <memory>

class MfiMemoryStream final : public IMfiStream {
public:
    MfiMemoryStream(std::unique_ptr<std::uint8_t[]> block, std::uint64_t size);

    std::uint64_t GetSize() override { return m_size; }
    int Read(void* buffer, std::uint32_t count, std::uint32_t* bytesRead) override;
    // The new position must lie inside the block (0 to size - 1); origin 2 counts from the size.
    int Seek(std::uint32_t offsetLow, std::int32_t offsetHigh, int origin) override;
    const char16_t* GetPath() override { return nullptr; }

private:
    std::unique_ptr<std::uint8_t[]> m_block;
    std::uint64_t m_size;
    std::uint64_t m_position = 0;
};
