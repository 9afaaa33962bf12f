// The byte stream every parser reads through. A caller of MFI_OpenStream may implement it; the order
// of the operations is part of that contract.
#pragma once

#include <cstdint>

class IMfiStream {
public:
    // Size in bytes; 0 when unknown.
    virtual std::uint64_t GetSize() = 0;
    // Reads up to `count` bytes; nonzero when at least one byte was read.
    virtual int Read(void* buffer, std::uint32_t count, std::uint32_t* bytesRead) = 0;
    // Origin 0 from the start, 1 from the current position, 2 from the end (size + offset).
    // Nonzero on success.
    virtual int Seek(std::uint32_t offsetLow, std::int32_t offsetHigh, int origin) = 0;
    // The stream's path, or null when it has none.
    virtual const char16_t* GetPath() = 0;
    virtual ~IMfiStream() = default;
};
