// The file source: a file's bytes on one output pin of the "stream" type, pulled through
// IAsyncReader by the parser connected to it.
#pragma once

#include "platform/dshow/filter_base.h"

namespace dshow {

class AsyncFileReader;

class ReaderOutputPin final : public Extends<BasePin, IAsyncReader> {
public:
    explicit ReaderOutputPin(AsyncFileReader* reader);
    HRESULT CheckMediaType(const MediaType& type) override;
    HRESULT GetMediaType(int position, MediaType* type) override;
    HRESULT SyncRead(std::int64_t position, LONG length, BYTE* buffer) override;
    HRESULT Length(std::int64_t* total, std::int64_t* available) override;

private:
    AsyncFileReader* const m_reader;
};

class AsyncFileReader final : public Extends<BaseFilter, IFileSourceFilter> {
public:
    explicit AsyncFileReader(const CLSID& clsid);

    // VFW_E_NOT_FOUND when the file does not exist, E_ACCESSDENIED when it cannot be read.
    HRESULT Load(const char16_t* fileName, const MediaType* type) override;
    int GetPinCount() override { return 1; }
    BasePin* GetPin(int index) override { return index == 0 ? &m_pin : nullptr; }

    bool isLoaded() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    std::int64_t size() const { return m_size; }

private:
    ~AsyncFileReader() override;
    ReaderOutputPin m_pin;
    int m_fd = -1;
    std::int64_t m_size = 0;
};

}  // namespace dshow
