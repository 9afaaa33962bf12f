// The file source: a file's bytes on one output pin of the "stream" type, pulled through
// IAsyncReader by the parser connected to it. The pin serves any filter that can read its bytes.
#pragma once

#include "platform/dshow/filter_base.h"

namespace dshow {

// What a stream pin reads from.
class ByteSource {
public:
    virtual bool isOpen() const = 0;
    // Reads `length` bytes at `position`: S_OK, or S_FALSE when the bytes ended first.
    virtual HRESULT Read(std::int64_t position, LONG length, BYTE* buffer) = 0;
    virtual std::int64_t size() const = 0;

protected:
    ~ByteSource() = default;
};

class StreamOutputPin final : public Extends<BasePin, IAsyncReader> {
public:
    StreamOutputPin(BaseFilter* filter, ByteSource* bytes);
    HRESULT CheckMediaType(const MediaType& type) override;
    HRESULT GetMediaType(int position, MediaType* type) override;
    HRESULT SyncRead(std::int64_t position, LONG length, BYTE* buffer) override;
    HRESULT Length(std::int64_t* total, std::int64_t* available) override;

private:
    ByteSource* const m_bytes;
};

class AsyncFileReader final : public Extends<BaseFilter, IFileSourceFilter>, public ByteSource {
public:
    explicit AsyncFileReader(const CLSID& clsid);

    // VFW_E_NOT_FOUND when the file does not exist, E_ACCESSDENIED when it cannot be read.
    HRESULT Load(const char16_t* fileName, const MediaType* type) override;
    int GetPinCount() override { return 1; }
    BasePin* GetPin(int index) override { return index == 0 ? &m_pin : nullptr; }

    bool isOpen() const override { return m_fd >= 0; }
    HRESULT Read(std::int64_t position, LONG length, BYTE* buffer) override;
    std::int64_t size() const override { return m_size; }

private:
    ~AsyncFileReader() override;
    StreamOutputPin m_pin;
    int m_fd = -1;
    std::int64_t m_size = 0;
};

}  // namespace dshow
