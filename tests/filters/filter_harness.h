// Drives one filter under test: a source that pushes samples of a given type into it, and a sink
// that keeps what it delivers (bytes, times, the connection's type and the end of the stream).
#pragma once

#include "platform/dshow/filter_base.h"
#include "platform/dshow/fixed_type_output_pin.h"
#include "platform/dshow/registry.h"
#include "platform/modules/modules.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <vector>

namespace filtertest {

using namespace dshow;

// Polls `condition` until it holds or `timeoutMs` passed.
template <class Condition>
bool WaitFor(Condition condition, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QThread::msleep(1);
    }
    return true;
}

inline constexpr CLSID kHarnessSource = Guid("0E5F3B0C-3F5C-4B6A-9A43-6F6A4C1F0B11");
inline constexpr CLSID kHarnessSink = Guid("0E5F3B0C-3F5C-4B6A-9A43-6F6A4C1F0B12");

using SourcePin = FixedTypeOutputPin;

// Pushes samples from the test's thread.
class PushSource final : public BaseFilter {
public:
    PushSource(const MediaType& type, LONG bufferBytes) : BaseFilter(kHarnessSource), m_pin(this, QStringLiteral("Out"), type, bufferBytes) {}
    int GetPinCount() override { return 1; }
    BasePin* GetPin(int index) override { return index == 0 ? &m_pin : nullptr; }
    SourcePin* pin() { return &m_pin; }

    HRESULT Push(const std::vector<BYTE>& bytes, std::optional<REFERENCE_TIME> start = std::nullopt)
    {
        ComPtr<IMediaSample> sample;
        HRESULT hr = m_pin.GetDeliveryBuffer(&sample);
        if (Failed(hr)) return hr;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        if (LONG(bytes.size()) > sample->GetSize()) return E_INVALIDARG;
        std::memcpy(data, bytes.data(), bytes.size());
        sample->SetActualDataLength(LONG(bytes.size()));
        if (start) {
            const REFERENCE_TIME end = *start + 1;
            sample->SetTime(&*start, &end);
        }
        return m_pin.Deliver(sample.get());
    }
    HRESULT End() { return m_pin.DeliverEndOfStream(); }

private:
    ~PushSource() override { Stop(); }
    SourcePin m_pin;
};

struct Delivered {
    std::vector<BYTE> bytes;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    bool timed = false;
};

class SinkPin final : public InputPin {
public:
    SinkPin(BaseFilter* filter, GUID major) : InputPin(filter, QStringLiteral("In")), m_major(major) {}
    HRESULT CheckMediaType(const MediaType& type) override { return type.majortype == m_major ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }
    HRESULT Receive(IMediaSample* sample) override
    {
        Delivered item;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        item.bytes.assign(data, data + sample->GetActualDataLength());
        item.timed = sample->GetTime(&item.start, &item.end) == S_OK;
        std::lock_guard lock(m_mutex);
        m_samples.push_back(std::move(item));
        return S_OK;
    }
    HRESULT EndOfStream() override
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        return S_OK;
    }
    HRESULT BeginFlush() override { return S_OK; }
    HRESULT EndFlush() override { return S_OK; }
    HRESULT NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

    std::vector<Delivered> samples()
    {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }
    bool ended()
    {
        std::lock_guard lock(m_mutex);
        return m_ended;
    }

private:
    const GUID m_major;
    std::mutex m_mutex;
    std::vector<Delivered> m_samples;
    bool m_ended = false;
};

// Takes every sample of a major type, synchronously.
class CaptureSink final : public BaseFilter {
public:
    explicit CaptureSink(GUID major) : BaseFilter(kHarnessSink), m_pin(this, major) {}
    int GetPinCount() override { return 1; }
    BasePin* GetPin(int index) override { return index == 0 ? &m_pin : nullptr; }
    SinkPin* pin() { return &m_pin; }

    // Waits until the end of the stream arrives (or five seconds pass).
    bool WaitForEnd()
    {
        return WaitFor([this] { return m_pin.ended(); });
    }

private:
    ~CaptureSink() override { Stop(); }
    SinkPin m_pin;
};

// The filter's first pin of a direction.
inline ComPtr<IPin> PinOf(IBaseFilter* filter, PIN_DIRECTION direction)
{
    for (ComPtr<IPin>& pin : PinsOf(filter))
        if (DirectionOf(pin.get()) == direction) return pin;
    return nullptr;
}

// Source -> filter (with `type`) -> sink, every filter paused: streaming.
inline HRESULT ConnectAndStart(PushSource* source, IBaseFilter* filter, CaptureSink* sink, const MediaType& type)
{
    HRESULT hr = source->pin()->Connect(PinOf(filter, PINDIR_INPUT).get(), &type);
    if (Failed(hr)) return hr;
    hr = PinOf(filter, PINDIR_OUTPUT)->Connect(sink->pin(), nullptr);
    if (Failed(hr)) return hr;
    for (IMediaFilter* f : {static_cast<IMediaFilter*>(sink), static_cast<IMediaFilter*>(filter), static_cast<IMediaFilter*>(source)}) {
        hr = f->Pause();
        if (Failed(hr)) return hr;
    }
    return S_OK;
}

inline void StopAll(PushSource* source, IBaseFilter* filter, CaptureSink* sink)
{
    source->Stop();
    filter->Stop();
    sink->Stop();
}

// Connected pins hold their peers' filters: this stops the filters and breaks every connection
// when it goes, so that they can be freed. Declared after the filters it holds.
class Unlink {
public:
    Unlink(std::initializer_list<IBaseFilter*> filters) : m_filters(filters) {}
    ~Unlink()
    {
        for (IBaseFilter* filter : m_filters) filter->Stop();
        for (IBaseFilter* filter : m_filters)
            for (ComPtr<IPin>& pin : PinsOf(filter)) pin->Disconnect();
    }
    Unlink(const Unlink&) = delete;
    Unlink& operator=(const Unlink&) = delete;

private:
    std::vector<IBaseFilter*> m_filters;
};

}  // namespace filtertest
