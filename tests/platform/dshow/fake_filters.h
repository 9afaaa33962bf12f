// Small filters for graph tests, made with the layer's own base classes: a source with typed output
// pins, a transform from one subtype to another, and a renderer that counts what it receives.
#pragma once

#include "platform/dshow/filter_graph.h"
#include "platform/dshow/registry.h"
#include "platform/dshow/renderer_base.h"
#include "platform/dshow/transform_filter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <atomic>

#include <ostream>

// Readable failures for Qt's text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace dshowtest {

using namespace dshow;

// The silent audio renderer in place of the usual one, so that graphs keep time without a sound server.
inline FilterClass SilentAudioRenderer()
{
    // Works on a copy, so the registered null renderer keeps its own name and merit. That class
    // must already be in the registry, because the result of the lookup is dereferenced at once.
    FilterClass silent = *FilterRegistry::instance().find(CLSID_NullAudioRenderer);
    // Tests that compare connection strings expect this name on the audio side of the graph.
    silent.name = QStringLiteral("Audio Renderer");
    silent.merit = MERIT_PREFERRED;
    return silent;
}

// A type of a major type and a four-character subtype with a small video-info format.
inline MediaType FakeType(const GUID& major, const char (&code)[5])
{
    // The parameter is a reference to an array of five chars, four letters and the terminator, so
    // a literal of another length does not compile. Types made here share one 8x8 format and
    // differ in major type and subtype alone.
    MediaType type;
    type.majortype = major;
    type.subtype = FourCCSubtype(MakeFourCC(code[0], code[1], code[2], code[3]));
    VIDEOINFOHEADER vih{};
    vih.bmiHeader.biWidth = 8;
    vih.bmiHeader.biHeight = 8;
    type.setFormat(FORMAT_VideoInfo, vih);
    return type;
}

// A pin or filter that offers one type.
inline HRESULT OfferOne(const MediaType& offered, int position, MediaType* type)
{
    // VFW_S_NO_MORE_ITEMS is a success code, so a caller that walks the positions has to compare
    // with S_OK rather than test for failure.
    if (position != 0) return VFW_S_NO_MORE_ITEMS;
    *type = offered;
    return S_OK;
}

// A few small buffers.
inline HRESULT AskSmallBuffers(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    // Overwrites whatever the caller had put in these two fields. Sixteen bytes are plenty, since
    // the fake filters mark one byte per sample as used.
    request->cBuffers = 4;
    request->cbBuffer = 16;
    ALLOCATOR_PROPERTIES actual;
    return allocator->SetProperties(request, &actual);
}

// The type it offers is also the one it accepts, so a connection settles on m_offered or fails
// with VFW_E_TYPE_NOT_ACCEPTED.
class FakeOutputPin final : public OutputPin {
public:
    FakeOutputPin(BaseFilter* filter, QString name, MediaType type) : OutputPin(filter, std::move(name)), m_offered(std::move(type)) {}
    HRESULT CheckMediaType(const MediaType& type) override { return type.matches(m_offered) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }
    HRESULT GetMediaType(int position, MediaType* type) override { return OfferOne(m_offered, position, type); }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override
    {
        return AskSmallBuffers(allocator, request);
    }

private:
    MediaType m_offered;
};

// A source without a thread of its own: data moves when a test calls Push. The pins are made once
// in the constructor and belong to the filter. Their names count from one, so index 0 is "Out 1".
class FakeSource final : public BaseFilter {
public:
    FakeSource(const CLSID& clsid, const std::vector<MediaType>& outputs) : BaseFilter(clsid)
    {
        for (std::size_t i = 0; i < outputs.size(); ++i)
            m_pins.push_back(std::make_unique<FakeOutputPin>(this, QStringLiteral("Out %1").arg(i + 1), outputs[i]));
    }
    int GetPinCount() override { return int(m_pins.size()); }
    // An index out of range gives null here, while Push and pin() index the vector directly and
    // need a valid one.
    BasePin* GetPin(int index) override { return index >= 0 && index < int(m_pins.size()) ? m_pins[std::size_t(index)].get() : nullptr; }

    // Sends one sample of time `start` down pin `index` (from the caller's thread).
    HRESULT Push(int index, REFERENCE_TIME start)
    {
        FakeOutputPin* pin = m_pins[std::size_t(index)].get();
        ComPtr<IMediaSample> sample;
        // If no buffer can be had, the error goes back to the caller and nothing is sent
        // downstream.
        HRESULT hr = pin->GetDeliveryBuffer(&sample);
        if (Failed(hr)) return hr;
        // The sample lasts one unit of 100 ns, the shortest span whose end still lies after its
        // start.
        const REFERENCE_TIME end = start + 1;
        sample->SetTime(&start, &end);
        sample->SetActualDataLength(1);
        return pin->Deliver(sample.get());
    }
    FakeOutputPin* pin(int index) { return m_pins[std::size_t(index)].get(); }

private:
    // The destructor is private, so the filter must live on the heap and go away through its
    // reference count. Stop runs in the body because m_pins is still alive there; members are
    // destroyed after it.
    ~FakeSource() override { Stop(); }
    std::vector<std::unique_ptr<FakeOutputPin>> m_pins;
};

// Input and output are checked separately against two fixed types, so the output offered does not
// depend on which input was agreed.
class FakeTransform final : public TransformFilter {
public:
    FakeTransform(const CLSID& clsid, MediaType input, MediaType output)
        : TransformFilter(clsid, QStringLiteral("In"), QStringLiteral("Out")), m_input(std::move(input)), m_output(std::move(output))
    {
    }
    HRESULT CheckInputType(const MediaType& type) override { return type.matches(m_input) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }
    HRESULT CheckTransform(const MediaType&, const MediaType& type) override
    {
        return type.matches(m_output) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT GetMediaType(int position, MediaType* type) override { return OfferOne(m_output, position, type); }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override
    {
        return AskSmallBuffers(allocator, request);
    }
    // No data is converted: the input is ignored and one byte of the output is marked as used,
    // which is enough to pass a sample on.
    HRESULT Transform(IMediaSample*, IMediaSample* out) override
    {
        out->SetActualDataLength(1);
        return S_OK;
    }

private:
    ~FakeTransform() override { Stop(); }
    MediaType m_input;
    MediaType m_output;
};

// Keeps the start time of what it is given, and no picture data. Both the preroll path and the
// normal path end in Record, so a sample that takes both would arrive there twice.
class FakeRenderer final : public RendererBase {
public:
    FakeRenderer(const CLSID& clsid, MediaType accepted) : RendererBase(clsid, QStringLiteral("In"), 4), m_accepted(std::move(accepted)) {}
    HRESULT CheckMediaType(const MediaType& type) override { return type.matches(m_accepted) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }
    // Start times of the samples rendered (the first held while paused included).
    std::vector<REFERENCE_TIME> Rendered()
    {
        // Returns a copy made under the lock, so a test can examine it while samples are still
        // being recorded on another thread.
        std::lock_guard lock(m_timesMutex);
        return m_times;
    }

protected:
    void ShowPreroll(IMediaSample* sample) override { Record(sample); }
    void Render(IMediaSample* sample) override { Record(sample); }

private:
    ~FakeRenderer() override { Stop(); }
    void Record(IMediaSample* sample)
    {
        REFERENCE_TIME start = 0;
        REFERENCE_TIME end = 0;
        sample->GetTime(&start, &end);
        std::lock_guard lock(m_timesMutex);
        // Compares with the last entry alone: starts 0, 0, 1 are kept as 0, 1, but 0, 1, 0 stays
        // as three entries. Two different samples with equal starts in a row also count once.
        if (m_times.empty() || m_times.back() != start) m_times.push_back(start);
    }
    MediaType m_accepted;
    std::mutex m_timesMutex;
    std::vector<REFERENCE_TIME> m_times;
};

// A registration whose filters are made by `make`.
template <class Make>
FilterClass FakeClass(const char* name, DWORD merit, std::vector<PinTypes> inputs, bool renderer, Make make)
{
    // The id field stays GUID_NULL because the real class id arrives as an argument when a filter
    // is made. The lambda holds its own copy of make, as the registration outlives this call.
    return FilterClass{GUID_NULL, QString::fromLatin1(name), merit, std::move(inputs), renderer,
                       [make](const CLSID& clsid) { return ComPtr<IBaseFilter>(make(clsid)); }, {}};
}

// The graph's connections as "filter.pin>filter.pin", output side first, sorted.
inline QStringList Connections(IGraphBuilder* graph)
{
    QStringList lines;
    ComPtr<IEnumFilters> filters;
    graph->EnumFilters(filters.put());
    ComPtr<IBaseFilter> filter;
    while (filters->Next(1, filter.put(), nullptr) == S_OK) {
        for (ComPtr<IPin>& pin : PinsOf(filter.get())) {
            ComPtr<IPin> peer;
            // Looking from output pins alone lists a connection once instead of once from either
            // end. A failing ConnectedTo means the pin is free.
            if (DirectionOf(pin.get()) != PINDIR_OUTPUT || Failed(pin->ConnectedTo(peer.put()))) continue;
            lines << FilterName(filter.get()) + QLatin1Char('.') + PinName(pin.get()) + QLatin1Char('>') +
                         FilterName(FilterOfPin(peer.get()).get()) + QLatin1Char('.') + PinName(peer.get());
        }
    }
    // Sorting keeps the expected lists independent of the order in which the graph enumerates its
    // filters.
    lines.sort();
    return lines;
}

// Unlike Connections this keeps the order of enumeration, so a comparison with a list also checks
// that order.
inline QStringList FilterNames(IGraphBuilder* graph)
{
    QStringList names;
    ComPtr<IEnumFilters> filters;
    graph->EnumFilters(filters.put());
    ComPtr<IBaseFilter> filter;
    while (filters->Next(1, filter.put(), nullptr) == S_OK) names << FilterName(filter.get());
    return names;
}

// Polls `condition`, with Qt's events processed, until it holds or `timeoutMs` passed.
template <class Condition>
bool WaitFor(Condition condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // The condition is tested before the time, so one that already holds succeeds even with a
        // timeout of zero.
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents returns early when nothing is pending; the sleep keeps the loop from using
        // a full core meanwhile.
        QThread::msleep(1);
    }
    return true;
}

inline ComPtr<IGraphBuilder> NewGraph()
{
    return CreateInstance<IGraphBuilder>(CLSID_FilterGraph);
}

inline HRESULT Add(IGraphBuilder* graph, IBaseFilter* filter, const char16_t* name)
{
    return graph->AddFilter(filter, name);
}

}  // namespace dshowtest
