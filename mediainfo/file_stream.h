// A media file opened for reading.
#pragma once

#include "mediainfo/mfi_stream.h"

#include <string>

class MfiFileStream final : public IMfiStream {
public:
    MfiFileStream() = default;
    ~MfiFileStream() override;
    MfiFileStream(const MfiFileStream&) = delete;
    MfiFileStream& operator=(const MfiFileStream&) = delete;

    // Opens an existing file for reading; true when it is open.
    bool Open(const char16_t* path);
    void Close();

    std::uint64_t GetSize() override;
    int Read(void* buffer, std::uint32_t count, std::uint32_t* bytesRead) override;
    int Seek(std::uint32_t offsetLow, std::int32_t offsetHigh, int origin) override;
    const char16_t* GetPath() override { return m_path.c_str(); }

private:
    int m_fd = -1;
    std::u16string m_path;
};
