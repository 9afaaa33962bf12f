// The network stream source: the bytes of an http or https URL on one output pin of the "stream"
// type, pulled through IAsyncReader by the splitter connected to it. FFmpeg's network reader
// fetches them, with range requests when the splitter seeks.
#pragma once

#include "platform/dshow/async_reader.h"

struct AVIOContext;

namespace dshow {

class UrlSource final : public Extends<BaseFilter, INetSourceControl>, public ByteSource {
public:
    explicit UrlSource(const CLSID& clsid);

    int GetPinCount() override { return 1; }
    BasePin* GetPin(int index) override { return index == 0 ? &m_pin : nullptr; }

    // Only http and https URLs are opened: E_INVALIDARG for any other scheme, E_FAIL when the
    // server cannot be reached or refuses.
    HRESULT Open(const char16_t* url, DWORD flags, IUnknown* callback, DWORD reserved) override;
    HRESULT SetOption(DWORD, DWORD) override { return S_OK; }
    HRESULT GetStreamType(int* mediaType, int* subType) override;
    HRESULT StartStreaming() override { return isOpen() ? S_OK : E_UNEXPECTED; }
    HRESULT StopStreaming() override { return S_OK; }
    HRESULT Close() override;
    HRESULT Reserved() override { return E_NOTIMPL; }
    HRESULT ReadAhead() override { return S_OK; }

    bool isOpen() const override;
    HRESULT Read(std::int64_t position, LONG length, BYTE* buffer) override;
    std::int64_t size() const override;

private:
    ~UrlSource() override;
    StreamOutputPin m_pin;
    mutable std::mutex m_ioLock;
    AVIOContext* m_io = nullptr;
    std::int64_t m_size = -1;
};

}  // namespace dshow
