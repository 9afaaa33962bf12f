// The common body of every filter of this layer: state, clock and graph membership, pins with their
// type negotiation, and the input pin that queues what it receives for the filter's own streaming
// thread. Connections change only while a filter is stopped; a streaming thread never takes the
// filter lock, so stopping can always wait for it.
#pragma once

#include "platform/dshow/media.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dshow {

class BaseFilter;

// One pin. Its references are its filter's, so a pin lives as long as its filter.
class BasePin : public Implements<IPin> {
public:
    BasePin(BaseFilter* filter, PIN_DIRECTION direction, QString name);

    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Connect(IPin* receiver, const MediaType* type) override;
    HRESULT ReceiveConnection(IPin* connector, const MediaType* type) override;
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** out) override;
    HRESULT ConnectionMediaType(MediaType* out) override;
    HRESULT QueryPinInfo(PIN_INFO* info) override;
    HRESULT QueryDirection(PIN_DIRECTION* direction) override;
    HRESULT QueryAccept(const MediaType* type) override;
    HRESULT EnumMediaTypes(IEnumMediaTypes** out) override;
    HRESULT EndOfStream() override { return E_UNEXPECTED; }
    HRESULT BeginFlush() override { return E_UNEXPECTED; }
    HRESULT EndFlush() override { return E_UNEXPECTED; }
    HRESULT NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return E_UNEXPECTED; }

    const QString& name() const { return m_name; }
    PIN_DIRECTION direction() const { return m_direction; }
    BaseFilter* filter() const { return m_filter; }
    bool isConnected() const { return bool(m_connected); }
    IPin* connectedPin() const { return m_connected.get(); }
    const MediaType& currentType() const { return m_type; }

    // Type negotiation, answered by the pin's owner.
    virtual HRESULT CheckMediaType(const MediaType& type) = 0;
    // The pin's preferred types by position; VFW_S_NO_MORE_ITEMS past the last.
    virtual HRESULT GetMediaType(int position, MediaType* type);
    virtual HRESULT SetMediaType(const MediaType& type);
    virtual HRESULT CompleteConnect(IPin* peer);
    virtual void BreakConnect() {}

    // Streaming starts and ends (the filter leaves or enters the stopped state).
    virtual HRESULT Active() { return S_OK; }
    virtual HRESULT Inactive() { return S_OK; }

protected:
    HRESULT AttemptConnection(IPin* receiver, const MediaType& type, std::unique_lock<std::recursive_mutex>& lock);
    HRESULT TryTypes(IPin* receiver, const MediaType* pattern, const std::vector<MediaType>& candidates,
                     std::unique_lock<std::recursive_mutex>& lock);
    std::vector<MediaType> preferredTypes();

    BaseFilter* const m_filter;
    const PIN_DIRECTION m_direction;
    const QString m_name;
    ComPtr<IPin> m_connected;
    MediaType m_type;
};

// An output pin that pushes samples into the connected pin's IMemInputPin.
class OutputPin : public BasePin {
public:
    OutputPin(BaseFilter* filter, QString name) : BasePin(filter, PINDIR_OUTPUT, std::move(name)) {}

    HRESULT CompleteConnect(IPin* peer) override;
    void BreakConnect() override;
    HRESULT Active() override;
    HRESULT Inactive() override;

    // How many buffers of what size this pin's stream needs.
    virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) = 0;
    // Chooses the connection's allocator: the downstream pin's, else one of this pin's own.
    virtual HRESULT DecideAllocator(IMemInputPin* input, ComPtr<IMemAllocator>* out);

    // Waits for a free buffer of the connection's allocator.
    HRESULT GetDeliveryBuffer(ComPtr<IMediaSample>* out);
    HRESULT Deliver(IMediaSample* sample);
    HRESULT DeliverEndOfStream();
    HRESULT DeliverBeginFlush();
    HRESULT DeliverEndFlush();
    HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);
    IMemAllocator* allocator() const { return m_allocator.get(); }
    IMemInputPin* downstreamInput() const { return m_input.get(); }

protected:
    ComPtr<IMemInputPin> m_input;
    ComPtr<IMemAllocator> m_allocator;
};

// An input pin that takes samples through IMemInputPin.
class InputPin : public Extends<BasePin, IMemInputPin> {
public:
    InputPin(BaseFilter* filter, QString name) : Extends(filter, PINDIR_INPUT, std::move(name)) {}

    HRESULT GetAllocator(IMemAllocator** out) override;
    HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
    HRESULT ReceiveCanBlock() override { return S_OK; }
    void BreakConnect() override;

    // The segment that the samples now arriving belong to.
    REFERENCE_TIME segmentStart() const { return m_segmentStart; }
    double segmentRate() const { return m_segmentRate; }

protected:
    ComPtr<IMemAllocator> m_allocator;
    bool m_readOnly = false;
    std::atomic<REFERENCE_TIME> m_segmentStart{0};
    std::atomic<double> m_segmentRate{1.0};
};

// What a queued input pin hands to its filter on the streaming thread, and what it tells it on the
// thread that flushes.
class StreamHandler {
public:
    virtual HRESULT ProcessSample(IMediaSample* sample) = 0;
    virtual void ProcessNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) = 0;
    virtual void ProcessEndOfStream() = 0;
    // After the queue was emptied: wake anything of the filter that waits, pass the flush on.
    virtual void OnBeginFlush() = 0;
    // After the streaming thread is idle: reset the stream state, pass the end of the flush on.
    virtual void OnEndFlush() = 0;

protected:
    ~StreamHandler() = default;
};

// An input pin with a bounded queue and the filter's streaming thread behind it. Receive waits
// while the queue is full (`capacity` samples, or `byteLimit` bytes of them when given); flushing
// and stopping empty the queue and release every waiter.
class QueuedInputPin : public InputPin {
public:
    QueuedInputPin(BaseFilter* filter, QString name, StreamHandler* handler, std::size_t capacity,
                   std::size_t byteLimit = 0);
    ~QueuedInputPin() override;

    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
    HRESULT Active() override;
    HRESULT Inactive() override;

    bool isFlushing() const { return m_flushing; }
    // A streaming failure of the filter: every later Receive answers it, until the next start.
    void setStreamError(HRESULT error);

private:
    struct Item {
        enum Kind { Sample, Segment, End } kind = Sample;
        ComPtr<IMediaSample> sample;
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        double rate = 1.0;
        std::size_t bytes = 0;
    };
    void push(Item item, bool waitForRoom);
    bool hasRoom() const;
    void run();

    StreamHandler* const m_handler;
    const std::size_t m_capacity;
    const std::size_t m_byteLimit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_queue;
    std::size_t m_queuedBytes = 0;
    std::atomic<bool> m_flushing{false};
    bool m_running = false;
    bool m_busy = false;
    HRESULT m_streamError = S_OK;
    std::thread m_thread;
};

// The filter: its name, class id, state, clock and graph. Subclasses own their pins.
class BaseFilter : public ComObject<IBaseFilter> {
public:
    explicit BaseFilter(const CLSID& clsid);

    HRESULT GetClassID(CLSID* out) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) override;
    HRESULT SetSyncSource(IReferenceClock* clock) override;
    HRESULT GetSyncSource(IReferenceClock** clock) override;
    HRESULT EnumPins(IEnumPins** out) override;
    HRESULT FindPin(const char16_t* name, IPin** out) override;
    HRESULT QueryFilterInfo(FILTER_INFO* info) override;
    HRESULT JoinFilterGraph(IFilterGraph* graph, const char16_t* name) override;

    virtual int GetPinCount() = 0;
    virtual BasePin* GetPin(int index) = 0;

    std::recursive_mutex& filterLock() { return m_lock; }
    FILTER_STATE state() const { return m_state; }
    REFERENCE_TIME startTime() const { return m_start; }
    ComPtr<IReferenceClock> clock();
    IFilterGraph* graph() const { return m_graph; }
    const CLSID& classId() const { return m_clsid; }
    // Reports an event to the graph; nothing without one.
    void NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2);

protected:
    ~BaseFilter() override;
    // Called with the filter lock held, after the state changed.
    virtual void OnStateChanged(FILTER_STATE from, FILTER_STATE to);
    // Pins of both directions in the order streaming starts and stops them: outputs first.
    std::vector<BasePin*> pinsOutputsFirst();

    std::recursive_mutex m_lock;

private:
    const CLSID m_clsid;
    std::atomic<FILTER_STATE> m_state{State_Stopped};
    std::atomic<REFERENCE_TIME> m_start{0};
    std::mutex m_clockMutex;
    ComPtr<IReferenceClock> m_clock;
    IFilterGraph* m_graph = nullptr;
    std::atomic<IMediaEventSink*> m_sink{nullptr};
    QString m_name;
};

// How an enumerator hands out one item: a new reference, or a copy.
template <class T>
void HandOut(const ComPtr<T>& item, T** out)
{
    item.copyTo(out);
}
inline void HandOut(const MediaType& item, MediaType* out)
{
    *out = item;
}

// An enumerator over a snapshot of items.
template <class Interface, class Item, class Out>
class SnapshotEnumerator final : public ComObject<Interface> {
public:
    explicit SnapshotEnumerator(std::vector<Item> items) : m_items(std::move(items)) {}
    HRESULT Next(ULONG count, Out* out, ULONG* fetched) override
    {
        if (!out) return E_POINTER;
        ULONG n = 0;
        while (n < count && m_position < m_items.size()) HandOut(m_items[m_position++], &out[n++]);
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        m_position = std::min(m_items.size(), m_position + count);
        return m_position < m_items.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_position = 0;
        return S_OK;
    }

private:
    std::vector<Item> m_items;
    std::size_t m_position = 0;
};

using PinEnumerator = SnapshotEnumerator<IEnumPins, ComPtr<IPin>, IPin*>;
using FilterEnumerator = SnapshotEnumerator<IEnumFilters, ComPtr<IBaseFilter>, IBaseFilter*>;
using MediaTypeEnumerator = SnapshotEnumerator<IEnumMediaTypes, MediaType, MediaType>;

// The pins of a filter, in its order.
std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter);
// The media types a pin offers.
std::vector<MediaType> TypesOf(IPin* pin);
// The filter that owns a pin, and a pin's direction.
ComPtr<IBaseFilter> FilterOfPin(IPin* pin);
PIN_DIRECTION DirectionOf(IPin* pin);
QString PinName(IPin* pin);
QString FilterName(IBaseFilter* filter);
CLSID ClassIdOf(IBaseFilter* filter);

}  // namespace dshow
