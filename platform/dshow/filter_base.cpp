/*
 * Carries a stream from pin connection to stop for filters built on these classes. Connecting
 * settles a media type and then, on an output pin, the allocator whose buffers the samples use.
 * Leaving the stopped state activates the connected pins. From then on a queued input pin buffers
 * samples, segments and the end of stream in arrival order, and its own thread hands them to the
 * stream handler. Connections and state changes are guarded by the filter's recursive lock, the
 * queue by a mutex of its own, so the streaming side can run while a stop holds the filter lock
 * and waits.
 */
#include "platform/dshow/filter_base.h"

#include "platform/win/utf16.h"

#include <pthread.h>

namespace dshow {

// ---- BasePin

BasePin::BasePin(BaseFilter* filter, PIN_DIRECTION direction, QString name)
    : m_filter(filter), m_direction(direction), m_name(std::move(name))
{
}

ULONG BasePin::AddRef() { return m_filter->AddRef(); }
ULONG BasePin::Release() { return m_filter->Release(); }

// A pin that does not override this offers no types, so Connect then depends on the types of the
// receiver. The code returned is a success code, which is why preferredTypes compares with S_OK
// instead of using Succeeded.
HRESULT BasePin::GetMediaType(int, MediaType*) { return VFW_S_NO_MORE_ITEMS; }

HRESULT BasePin::SetMediaType(const MediaType& type)
{
    m_type = type;
    return S_OK;
}

HRESULT BasePin::CompleteConnect(IPin*) { return S_OK; }

std::vector<MediaType> BasePin::preferredTypes()
{
    std::vector<MediaType> types;
    for (int i = 0;; ++i) {
        MediaType type;
        if (GetMediaType(i, &type) != S_OK) break;
        types.push_back(std::move(type));
    }
    return types;
}

// A fully specified type is tried alone, and its failure is returned as it is. Otherwise this
// pin's preferred types go first and the receiver's types second, with a partial type serving as a
// pattern that both lists are filtered by.
HRESULT BasePin::Connect(IPin* receiver, const MediaType* type)
{
    if (!receiver) return E_POINTER;
    // The lock object is passed down by reference so that AttemptConnection can let it go around
    // calls to the receiver. The mutex is recursive, so that frees it only if the calling thread
    // does not hold it from further up.
    std::unique_lock lock(m_filter->filterLock());
    if (m_direction != PINDIR_OUTPUT) return E_UNEXPECTED;
    if (m_connected) return VFW_E_ALREADY_CONNECTED;
    if (m_filter->state() != State_Stopped) return VFW_E_NOT_STOPPED;
    if (DirectionOf(receiver) != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
    if (type && type->isFullySpecified()) {
        const HRESULT hr = AttemptConnection(receiver, *type, lock);
        return Succeeded(hr) ? S_OK : hr;
    }
    if (TryTypes(receiver, type, preferredTypes(), lock) == S_OK) return S_OK;
    lock.unlock();  // the receiver's types are asked for without our lock, as every call to it
    const std::vector<MediaType> offered = TypesOf(receiver);
    lock.lock();
    // Another thread may have connected the pin while the lock was free, so the earlier check no
    // longer counts.
    if (m_connected) return VFW_E_ALREADY_CONNECTED;
    if (TryTypes(receiver, type, offered, lock) == S_OK) return S_OK;
    return VFW_E_NO_ACCEPTABLE_TYPES;
}

// Stops at the first candidate that connects. S_FALSE, a success code, means that none did, so
// callers have to compare the result with S_OK.
HRESULT BasePin::TryTypes(IPin* receiver, const MediaType* pattern, const std::vector<MediaType>& candidates,
                          std::unique_lock<std::recursive_mutex>& lock)
{
    for (const MediaType& candidate : candidates) {
        if (pattern && !candidate.matches(*pattern)) continue;
        if (Succeeded(AttemptConnection(receiver, candidate, lock))) return S_OK;
    }
    return S_FALSE;
}

HRESULT BasePin::AttemptConnection(IPin* receiver, const MediaType& type, std::unique_lock<std::recursive_mutex>& lock)
{
    HRESULT hr = CheckMediaType(type);
    if (Failed(hr)) return hr;
    m_connected = receiver;  // taken meanwhile: a second Connect finds the pin connected
    // The type is stored before the receiver is called, so a receiver that asks this pin for its
    // connection type during the handshake gets the proposed one.
    SetMediaType(type);
    // The receiver takes its own filter's lock. Ours is let go while it does, so that two filters
    // the graph connects one way and later the other never hold each other's locks in turn.
    lock.unlock();
    hr = receiver->ReceiveConnection(this, &type);
    lock.lock();
    if (Succeeded(hr)) {
        hr = CompleteConnect(receiver);
        if (Succeeded(hr)) return S_OK;
        lock.unlock();
        // The receiver has already accepted and recorded the connection. Left that way, one built
        // on BasePin would answer the next candidate type with VFW_E_ALREADY_CONNECTED.
        receiver->Disconnect();
        lock.lock();
    }
    // This also runs when the receiver refused and CompleteConnect was not reached, so overrides
    // of BreakConnect must cope with having nothing to give up.
    BreakConnect();
    m_connected.reset();
    m_type = MediaType();
    return hr;
}

// The input side of AttemptConnection, called while the connecting pin has let go of its filter's
// lock. Whatever error CheckMediaType gives, the connector sees VFW_E_TYPE_NOT_ACCEPTED. A failed
// CompleteConnect puts the pin back to unconnected.
HRESULT BasePin::ReceiveConnection(IPin* connector, const MediaType* type)
{
    if (!connector || !type) return E_POINTER;
    std::lock_guard lock(m_filter->filterLock());
    if (m_direction != PINDIR_INPUT) return E_UNEXPECTED;
    if (m_connected) return VFW_E_ALREADY_CONNECTED;
    if (m_filter->state() != State_Stopped) return VFW_E_NOT_STOPPED;
    if (Failed(CheckMediaType(*type))) return VFW_E_TYPE_NOT_ACCEPTED;
    m_connected = connector;
    SetMediaType(*type);
    const HRESULT hr = CompleteConnect(connector);
    if (Failed(hr)) {
        BreakConnect();
        m_connected.reset();
        m_type = MediaType();
    }
    return hr;
}

// Clears this end only. The peer keeps its reference and type until it is disconnected as well, so
// both pins need the call.
HRESULT BasePin::Disconnect()
{
    std::lock_guard lock(m_filter->filterLock());
    if (!m_connected) return S_FALSE;
    if (m_filter->state() != State_Stopped) return VFW_E_NOT_STOPPED;
    BreakConnect();
    m_connected.reset();
    m_type = MediaType();
    return S_OK;
}

HRESULT BasePin::ConnectedTo(IPin** out)
{
    if (!out) return E_POINTER;
    std::lock_guard lock(m_filter->filterLock());
    *out = nullptr;
    if (!m_connected) return VFW_E_NOT_CONNECTED;
    return m_connected.copyTo(out);
}

HRESULT BasePin::ConnectionMediaType(MediaType* out)
{
    if (!out) return E_POINTER;
    std::lock_guard lock(m_filter->filterLock());
    if (!m_connected) {
        *out = MediaType();
        return VFW_E_NOT_CONNECTED;
    }
    *out = m_type;
    return S_OK;
}

HRESULT BasePin::QueryPinInfo(PIN_INFO* info)
{
    if (!info) return E_POINTER;
    info->pFilter = m_filter;
    // The caller owns this reference and must release it, as PinName does; FilterOfPin takes it
    // over instead.
    m_filter->AddRef();
    info->dir = m_direction;
    win::CopyToFieldCut(info->achName, kMaxFilterName, m_name);
    return S_OK;
}

HRESULT BasePin::QueryDirection(PIN_DIRECTION* direction)
{
    if (!direction) return E_POINTER;
    *direction = m_direction;
    return S_OK;
}

HRESULT BasePin::QueryAccept(const MediaType* type)
{
    if (!type) return E_POINTER;
    return Succeeded(CheckMediaType(*type)) ? S_OK : S_FALSE;
}

HRESULT BasePin::EnumMediaTypes(IEnumMediaTypes** out)
{
    if (!out) return E_POINTER;
    std::lock_guard lock(m_filter->filterLock());
    *out = MakeObject<MediaTypeEnumerator>(preferredTypes()).detach();
    return S_OK;
}

// ---- OutputPin

HRESULT OutputPin::DecideAllocator(IMemInputPin* input, ComPtr<IMemAllocator>* out)
{
    ALLOCATOR_PROPERTIES request;
    ComPtr<IMemAllocator> allocator;
    // The downstream allocator is used only if it is offered, accepts this pin's buffer sizes and
    // is confirmed by the input. A failure at any of the three steps leads to the pin's own
    // allocator below.
    if (Succeeded(input->GetAllocator(allocator.put())) && allocator &&
        Succeeded(DecideBufferSize(allocator.get(), &request)) && Succeeded(input->NotifyAllocator(allocator.get(), FALSE))) {
        *out = allocator;
        return S_OK;
    }
    allocator = MakeObject<MemAllocator>();
    // The first attempt may have filled in the request, so the second starts from fresh values.
    request = ALLOCATOR_PROPERTIES();
    HRESULT hr = DecideBufferSize(allocator.get(), &request);
    if (Succeeded(hr)) hr = input->NotifyAllocator(allocator.get(), FALSE);
    if (Failed(hr)) return hr;
    *out = allocator;
    return S_OK;
}

HRESULT OutputPin::CompleteConnect(IPin* peer)
{
    // Samples travel through IMemInputPin, so a peer without it cannot be used. The error makes
    // AttemptConnection undo the connection on both sides.
    m_input = QueryAs<IMemInputPin>(peer);
    if (!m_input) return E_NOINTERFACE;
    return DecideAllocator(m_input.get(), &m_allocator);
}

void OutputPin::BreakConnect()
{
    if (m_allocator) m_allocator->Decommit();
    m_allocator.reset();
    m_input.reset();
}

HRESULT OutputPin::Active()
{
    return m_allocator ? m_allocator->Commit() : S_OK;
}

// Decommitting makes a GetBuffer call that waits for a free buffer return with an error.
// BaseFilter::Stop relies on this to get a blocked streaming thread moving before it is joined.
HRESULT OutputPin::Inactive()
{
    return m_allocator ? m_allocator->Decommit() : S_OK;
}

HRESULT OutputPin::GetDeliveryBuffer(ComPtr<IMediaSample>* out)
{
    if (!m_allocator) return VFW_E_NO_ALLOCATOR;
    return m_allocator->GetBuffer(out->put(), nullptr, nullptr, 0);
}

HRESULT OutputPin::Deliver(IMediaSample* sample)
{
    if (!m_input) return VFW_E_NOT_CONNECTED;
    return m_input->Receive(sample);
}

HRESULT OutputPin::DeliverEndOfStream()
{
    // Stream events go to the connected pin itself, while samples go through its IMemInputPin.
    return m_connected ? m_connected->EndOfStream() : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::DeliverBeginFlush()
{
    return m_connected ? m_connected->BeginFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::DeliverEndFlush()
{
    return m_connected ? m_connected->EndFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    return m_connected ? m_connected->NewSegment(start, stop, rate) : VFW_E_NOT_CONNECTED;
}

// ---- InputPin

HRESULT InputPin::GetAllocator(IMemAllocator** out)
{
    if (!out) return E_POINTER;
    std::lock_guard lock(m_filter->filterLock());
    // Made on first request and then kept, so repeated calls give the same allocator until
    // NotifyAllocator replaces it or the connection is broken.
    if (!m_allocator) m_allocator = MakeObject<MemAllocator>();
    return m_allocator.copyTo(out);
}

HRESULT InputPin::NotifyAllocator(IMemAllocator* allocator, BOOL readOnly)
{
    if (!allocator) return E_POINTER;
    std::lock_guard lock(m_filter->filterLock());
    m_allocator = allocator;
    m_readOnly = readOnly != 0;
    return S_OK;
}

void InputPin::BreakConnect()
{
    m_allocator.reset();
}

// ---- QueuedInputPin

QueuedInputPin::QueuedInputPin(BaseFilter* filter, QString name, StreamHandler* handler, std::size_t capacity,
                               std::size_t byteLimit)
    : InputPin(filter, std::move(name)), m_handler(handler), m_capacity(std::max<std::size_t>(1, capacity)),
      m_byteLimit(byteLimit)
{
}

QueuedInputPin::~QueuedInputPin()
{
    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // here if the pin was not stopped before.
    Inactive();
}

void QueuedInputPin::setStreamError(HRESULT error)
{
    std::lock_guard lock(m_mutex);
    m_streamError = error;
}

// Called with m_mutex held. An empty queue takes any sample, or one larger than the byte limit
// would wait forever. The limit is checked before adding, so it can be overshot: with a limit of
// 1000 and 900 bytes queued, a sample of 500 still goes in and makes 1400, and the next one waits.
bool QueuedInputPin::hasRoom() const
{
    if (m_queue.empty()) return true;
    return m_queue.size() < m_capacity && (m_byteLimit == 0 || m_queuedBytes < m_byteLimit);
}

void QueuedInputPin::push(Item item, bool waitForRoom)
{
    std::unique_lock lock(m_mutex);
    // Segments and the end of stream skip this wait and may exceed the capacity, though they count
    // towards it for later samples. A flush or stop also ends the wait, and the item is then
    // dropped without a word to the caller.
    if (waitForRoom) m_changed.wait(lock, [this] { return hasRoom() || m_flushing || !m_running; });
    if (m_flushing || !m_running) return;
    m_queuedBytes += item.bytes;
    m_queue.push_back(std::move(item));
    lock.unlock();
    // Receive waiting for room, the streaming thread waiting for items and EndFlush waiting for
    // idleness share this one condition, so waking a single waiter could pick the wrong one.
    m_changed.notify_all();
}

HRESULT QueuedInputPin::Receive(IMediaSample* sample)
{
    if (!sample) return E_POINTER;
    {
        std::lock_guard lock(m_mutex);
        if (!m_running) return VFW_E_WRONG_STATE;
        if (m_flushing) return S_FALSE;
        if (Failed(m_streamError)) return m_streamError;
    }
    Item item;
    item.sample = sample;
    // A negative length would turn into a huge unsigned number and upset the byte count.
    item.bytes = std::size_t(std::max<LONG>(0, sample->GetActualDataLength()));
    push(std::move(item), true);
    // push does not tell whether it queued the sample, so the state is read again to report a stop
    // or flush that came during the wait.
    std::lock_guard lock(m_mutex);
    if (!m_running) return VFW_E_WRONG_STATE;
    return m_flushing ? S_FALSE : S_OK;
}

// Queued behind the samples already received, so the handler sees the end after them. S_OK is
// returned even when a flush or stop makes push drop the marker.
HRESULT QueuedInputPin::EndOfStream()
{
    Item item;
    item.kind = Item::End;
    push(std::move(item), false);
    return S_OK;
}

HRESULT QueuedInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    Item item;
    item.kind = Item::Segment;
    item.start = start;
    item.stop = stop;
    item.rate = rate;
    push(std::move(item), false);
    return S_OK;
}

HRESULT QueuedInputPin::BeginFlush()
{
    std::deque<Item> dropped;
    {
        std::lock_guard lock(m_mutex);
        // Set under the same lock that empties the queue, so a Receive that was waiting for room
        // cannot slip an old sample in afterwards.
        m_flushing = true;
        dropped.swap(m_queue);
        m_queuedBytes = 0;
    }
    m_changed.notify_all();
    // The samples are released outside the mutex, because giving up a last reference can run
    // allocator code.
    dropped.clear();
    m_handler->OnBeginFlush();
    return S_OK;
}

HRESULT QueuedInputPin::EndFlush()
{
    {
        std::unique_lock lock(m_mutex);
        // The flush flag stays set during this wait and the reset after it, so nothing new is
        // queued and the streaming thread stays idle while the handler resets its state. Calling
        // this from the streaming thread would wait forever, as that thread is the busy one.
        m_changed.wait(lock, [this] { return !m_busy; });
    }
    m_handler->OnEndFlush();
    {
        std::lock_guard lock(m_mutex);
        m_flushing = false;
    }
    m_changed.notify_all();
    return S_OK;
}

HRESULT QueuedInputPin::Active()
{
    // The new thread needs this mutex before it can look at the queue, so it begins its work only
    // once the flags and the thread member are set.
    std::lock_guard lock(m_mutex);
    if (m_running) return S_OK;
    m_running = true;
    m_flushing = false;
    m_streamError = S_OK;
    m_thread = std::thread([this] { run(); });
    return S_OK;
}

HRESULT QueuedInputPin::Inactive()
{
    std::deque<Item> dropped;
    {
        std::lock_guard lock(m_mutex);
        if (!m_running) return S_OK;
        m_running = false;
        dropped.swap(m_queue);
        m_queuedBytes = 0;
    }
    m_changed.notify_all();
    dropped.clear();
    // Joined with the mutex free, since the thread needs it to finish its current item and see
    // that m_running is false. What was still queued is discarded, not processed.
    if (m_thread.joinable()) m_thread.join();
    return S_OK;
}

void QueuedInputPin::run()
{
    // Linux limits thread names to 15 bytes plus the terminator. The prefix takes six, so nine
    // characters of the pin's name remain: a pin called "Compressed" gives "dshow Compresse".
    const QByteArray threadName = ("dshow " + m_name).left(15).toUtf8();
    pthread_setname_np(pthread_self(), threadName.constData());
    for (;;) {
        Item item;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_queue.empty() || !m_running; });
            if (!m_running) return;
            item = std::move(m_queue.front());
            m_queue.pop_front();
            m_queuedBytes -= item.bytes;
            // Marked busy under the same lock that takes the item out, so EndFlush cannot find the
            // pin idle while an item is in hand.
            m_busy = true;
        }
        m_changed.notify_all();
        switch (item.kind) {
        case Item::Sample: {
            const HRESULT hr = m_handler->ProcessSample(item.sample.get());
            // The thread goes on with the next item. The error reaches the upstream filter as the
            // answer to its next Receive.
            if (Failed(hr)) setStreamError(hr);
            break;
        }
        case Item::Segment:
            m_segmentStart = item.start;
            m_segmentRate = item.rate;
            m_handler->ProcessNewSegment(item.start, item.stop, item.rate);
            break;
        case Item::End:
            m_handler->ProcessEndOfStream();
            break;
        }
        // Released before the pin is marked idle, so that when EndFlush stops waiting this thread
        // holds no buffer.
        item.sample.reset();
        {
            std::lock_guard lock(m_mutex);
            m_busy = false;
        }
        m_changed.notify_all();
    }
}

// ---- BaseFilter

BaseFilter::BaseFilter(const CLSID& clsid) : m_clsid(clsid) {}

BaseFilter::~BaseFilter() = default;

HRESULT BaseFilter::GetClassID(CLSID* out)
{
    if (!out) return E_POINTER;
    *out = m_clsid;
    return S_OK;
}

// Unconnected pins are left out, so they are neither activated nor stopped. Within one direction
// the order is that of GetPin.
std::vector<BasePin*> BaseFilter::pinsOutputsFirst()
{
    std::vector<BasePin*> pins;
    for (PIN_DIRECTION direction : {PINDIR_OUTPUT, PINDIR_INPUT}) {
        for (int i = 0; i < GetPinCount(); ++i) {
            BasePin* pin = GetPin(i);
            if (pin && pin->direction() == direction && pin->isConnected()) pins.push_back(pin);
        }
    }
    return pins;
}

HRESULT BaseFilter::Stop()
{
    std::lock_guard lock(m_lock);
    const FILTER_STATE from = m_state;
    if (from == State_Stopped) return S_OK;
    m_state = State_Stopped;
    // Subclasses are told before any pin stops, which lets them wake a streaming thread that waits
    // on something of theirs. Then the outputs decommit their allocators, and only after that does
    // a queued input join its thread; the other way round, the join could wait on a thread stuck
    // in GetBuffer.
    OnStateChanged(from, State_Stopped);
    for (BasePin* pin : pinsOutputsFirst()) pin->Inactive();
    return S_OK;
}

HRESULT BaseFilter::Pause()
{
    std::lock_guard lock(m_lock);
    const FILTER_STATE from = m_state;
    if (from == State_Paused) return S_OK;
    // Coming from running, the pins are already active and only the state changes. Coming from
    // stopped, outputs go first so that their buffers are committed before an input's thread can
    // ask for one.
    if (from == State_Stopped) {
        for (BasePin* pin : pinsOutputsFirst()) {
            const HRESULT hr = pin->Active();
            if (Failed(hr)) {
                // Pins that were not yet activated get this call too, so Inactive must do no harm
                // on them. The state is still stopped, so a later Pause starts afresh.
                for (BasePin* other : pinsOutputsFirst()) other->Inactive();
                return hr;
            }
        }
    }
    m_state = State_Paused;
    OnStateChanged(from, State_Paused);
    return S_OK;
}

HRESULT BaseFilter::Run(REFERENCE_TIME start)
{
    std::lock_guard lock(m_lock);
    if (m_state == State_Stopped) {
        // Pause takes the same lock again, which works because it is recursive.
        const HRESULT hr = Pause();
        if (Failed(hr)) return hr;
    }
    const FILTER_STATE from = m_state;
    // Stored before the state, so a thread that reads the running state without the lock also
    // finds the new start time. Calling Run while running updates it and reports a change from
    // running to running.
    m_start = start;
    m_state = State_Running;
    OnStateChanged(from, State_Running);
    return S_OK;
}

void BaseFilter::OnStateChanged(FILTER_STATE, FILTER_STATE) {}

// The timeout is ignored and no lock is taken. During Stop the answer is already stopped while
// streaming threads may still be finishing.
HRESULT BaseFilter::GetState(DWORD, FILTER_STATE* state)
{
    if (!state) return E_POINTER;
    *state = m_state;
    return S_OK;
}

HRESULT BaseFilter::SetSyncSource(IReferenceClock* clock)
{
    std::lock_guard lock(m_clockMutex);
    m_clock = clock;
    return S_OK;
}

HRESULT BaseFilter::GetSyncSource(IReferenceClock** clock)
{
    if (!clock) return E_POINTER;
    std::lock_guard lock(m_clockMutex);
    return m_clock.copyTo(clock);
}

// The clock has its own mutex because Stop holds the filter lock while it joins the streaming
// thread, which may be asking for the clock. The counted copy keeps the clock alive even if
// SetSyncSource replaces it meanwhile.
ComPtr<IReferenceClock> BaseFilter::clock()
{
    std::lock_guard lock(m_clockMutex);
    return m_clock;
}

HRESULT BaseFilter::EnumPins(IEnumPins** out)
{
    if (!out) return E_POINTER;
    std::lock_guard lock(m_lock);
    std::vector<ComPtr<IPin>> pins;
    for (int i = 0; i < GetPinCount(); ++i) pins.emplace_back(GetPin(i));
    *out = MakeObject<PinEnumerator>(std::move(pins)).detach();
    return S_OK;
}

HRESULT BaseFilter::FindPin(const char16_t* name, IPin** out)
{
    if (!name || !out) return E_POINTER;
    *out = nullptr;
    std::lock_guard lock(m_lock);
    const QString wanted = win::FromUtf16(name);
    for (int i = 0; i < GetPinCount(); ++i) {
        BasePin* pin = GetPin(i);
        // The comparison is exact and case-sensitive, and the first match in pin order wins. The
        // caller gets a reference of its own.
        if (pin->name() == wanted) return ComPtr<IPin>(pin).copyTo(out);
    }
    return VFW_E_NOT_FOUND;
}

HRESULT BaseFilter::QueryFilterInfo(FILTER_INFO* info)
{
    if (!info) return E_POINTER;
    std::lock_guard lock(m_lock);
    win::CopyToFieldCut(info->achName, kMaxFilterName, m_name);
    info->pGraph = m_graph;
    // The caller has to release this reference, as FilterName does.
    if (m_graph) m_graph->AddRef();
    return S_OK;
}

HRESULT BaseFilter::JoinFilterGraph(IFilterGraph* graph, const char16_t* name)
{
    std::lock_guard lock(m_lock);
    m_graph = graph;
    // Leaving the graph passes a null graph: the name is then not read, and the sink below becomes
    // null, which silences NotifyEvent.
    m_name = graph ? win::FromUtf16(name) : QString();
    // The graph outlives its filters' membership; no reference is kept, as with the graph itself.
    IMediaEventSink* sink = nullptr;
    if (graph && Succeeded(graph->QueryInterface(IMediaEventSink::iid, reinterpret_cast<void**>(&sink)))) sink->Release();
    m_sink = sink;
    return S_OK;
}

void BaseFilter::NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2)
{
    // The sink is read once, so the test and the call use the same pointer even if the filter
    // leaves the graph in between. No lock is needed, which lets streaming threads report events.
    if (IMediaEventSink* sink = m_sink) sink->Notify(code, param1, param2);
}

// ---- helpers

std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter)
{
    std::vector<ComPtr<IPin>> pins;
    ComPtr<IEnumPins> pinEnum;
    if (!filter || Failed(filter->EnumPins(pinEnum.put())) || !pinEnum) return pins;
    ComPtr<IPin> pin;
    while (pinEnum->Next(1, pin.put(), nullptr) == S_OK) pins.push_back(pin);
    return pins;
}

std::vector<MediaType> TypesOf(IPin* pin)
{
    std::vector<MediaType> types;
    ComPtr<IEnumMediaTypes> typeEnum;
    if (!pin || Failed(pin->EnumMediaTypes(typeEnum.put())) || !typeEnum) return types;
    MediaType type;
    while (typeEnum->Next(1, &type, nullptr) == S_OK) types.push_back(type);
    return types;
}

ComPtr<IBaseFilter> FilterOfPin(IPin* pin)
{
    PIN_INFO info;
    if (!pin || Failed(pin->QueryPinInfo(&info))) return nullptr;
    // QueryPinInfo has already added the reference, so it is adopted; counting it again would keep
    // the filter alive for good.
    return ComPtr<IBaseFilter>::adopt(info.pFilter);
}

PIN_DIRECTION DirectionOf(IPin* pin)
{
    // A null pin, or one whose query fails without writing a direction, counts as an input.
    PIN_DIRECTION direction = PINDIR_INPUT;
    if (pin) pin->QueryDirection(&direction);
    return direction;
}

QString PinName(IPin* pin)
{
    PIN_INFO info;
    if (!pin || Failed(pin->QueryPinInfo(&info))) return QString();
    if (info.pFilter) info.pFilter->Release();
    return win::FromUtf16Field(info.achName, kMaxFilterName);
}

QString FilterName(IBaseFilter* filter)
{
    FILTER_INFO info;
    if (!filter || Failed(filter->QueryFilterInfo(&info))) return QString();
    if (info.pGraph) info.pGraph->Release();
    return win::FromUtf16Field(info.achName, kMaxFilterName);
}

CLSID ClassIdOf(IBaseFilter* filter)
{
    CLSID clsid{};
    if (filter) filter->GetClassID(&clsid);
    return clsid;
}

}  // namespace dshow
