/*
 * Keeps a set of filters as one graph: it names them, links their pins, drives their common state
 * and clock, and gathers their events. Connect, Render and RenderFile go through Build, TryThrough
 * and ContinueFrom, which call one another until the stream reaches the target pin or a renderer.
 * Run from the stopped state passes through Pause, which settles the clock and notes the streaming
 * renderers; their reports come back through Notify into the event queue. The recursive m_lock
 * covers membership and state, m_eventMutex covers the events, and where both are held m_lock is
 * taken first.
 */
#include "platform/dshow/filter_graph.h"

#include "platform/dshow/reference_clock.h"
#include "platform/dshow/registry.h"
#include "platform/win/utf16.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

namespace dshow {
namespace {

// How far the graph follows a stream through filters it places.
constexpr int kMaxPlacedFilters = 5;
// Running starts a little ahead, so that the first samples are not already late.
constexpr REFERENCE_TIME kRunLead = 20 * kUnitsPerMillisecond;

std::vector<ComPtr<IPin>> FreePins(IBaseFilter* filter, PIN_DIRECTION direction)
{
    std::vector<ComPtr<IPin>> pins;
    for (ComPtr<IPin>& pin : PinsOf(filter)) {
        ComPtr<IPin> peer;
        // Only VFW_E_NOT_CONNECTED marks a pin as free, so a pin that fails with another error is
        // left out just like a connected one.
        if (DirectionOf(pin.get()) == direction && pin->ConnectedTo(peer.put()) == VFW_E_NOT_CONNECTED)
            pins.push_back(pin);
    }
    return pins;
}

// Connected and free pins both count, which lets ContinueFrom tell a renderer from a filter whose
// outputs are all taken.
bool HasPins(IBaseFilter* filter, PIN_DIRECTION direction)
{
    for (ComPtr<IPin>& pin : PinsOf(filter))
        if (DirectionOf(pin.get()) == direction) return true;
    return false;
}

bool HasConnectedInput(IBaseFilter* filter)
{
    for (ComPtr<IPin>& pin : PinsOf(filter)) {
        ComPtr<IPin> peer;
        if (DirectionOf(pin.get()) == PINDIR_INPUT && Succeeded(pin->ConnectedTo(peer.put()))) return true;
    }
    return false;
}

// A renderer: it takes a stream and passes nothing on.
bool IsStreamingRenderer(IBaseFilter* filter)
{
    // A renderer without a connected input gets no stream, so counting it would leave the graph
    // waiting for a first sample and an end that do not come.
    return HasConnectedInput(filter) && !HasPins(filter, PINDIR_OUTPUT);
}

// Identifies a renderer in the event sets. Notify compares it with param2, so the number must come
// from the IBaseFilter pointer: another interface of the same object can have a different address.
LONG_PTR Key(IBaseFilter* filter)
{
    return reinterpret_cast<LONG_PTR>(filter);
}

}  // namespace

FilterGraph::~FilterGraph()
{
    Stop();
    // Connections hold their peers' filters: break them all before the filters go.
    for (const ComPtr<IBaseFilter>& filter : members())
        for (ComPtr<IPin>& pin : PinsOf(filter.get())) pin->Disconnect();
    // Others may still hold references to these filters, so each is told to forget the graph and
    // its clock before the graph is gone.
    for (const Member& member : m_members) {
        member.filter->JoinFilterGraph(nullptr, nullptr);
        member.filter->SetSyncSource(nullptr);
    }
}

// ---- membership

bool FilterGraph::contains(IBaseFilter* filter) const
{
    // Takes no lock itself; the callers hold m_lock, so the answer stays true while they act on
    // it.
    return std::any_of(m_members.begin(), m_members.end(), [filter](const Member& m) { return m.filter.get() == filter; });
}

QString FilterGraph::uniqueName(const QString& wanted) const
{
    auto taken = [this](const QString& name) {
        return std::any_of(m_members.begin(), m_members.end(), [&](const Member& m) { return m.name == name; });
    };
    if (!taken(wanted)) return wanted;
    // Counts up until a name is free: with "Video" and "Video 0001" taken, a third "Video" becomes
    // "Video 0002".
    for (int n = 1;; ++n) {
        const QString candidate = wanted + QStringLiteral(" %1").arg(n, 4, 10, QLatin1Char('0'));
        if (!taken(candidate)) return candidate;
    }
}

// Returns a copy that holds references, so callers can loop over it while the list changes, as
// Build does when it adds and removes filters, and can call filters after the lock is released.
std::vector<ComPtr<IBaseFilter>> FilterGraph::members() const
{
    std::lock_guard lock(m_lock);
    std::vector<ComPtr<IBaseFilter>> filters;
    for (const Member& member : m_members) filters.push_back(member.filter);
    return filters;
}

template <class I>
std::vector<ComPtr<I>> FilterGraph::membersWith() const
{
    // The result keeps the order in which the filters were added, which decides what onFirst
    // picks.
    std::vector<ComPtr<I>> found;
    for (const ComPtr<IBaseFilter>& filter : members())
        if (ComPtr<I> i = filter.as<I>()) found.push_back(i);
    return found;
}

template <class I, class Call>
HRESULT FilterGraph::onFirst(Call call)
{
    // The vector holds a reference for the length of the call, so the renderer stays alive even if
    // it is removed from the graph meanwhile.
    const std::vector<ComPtr<I>> found = membersWith<I>();
    return found.empty() ? E_NOINTERFACE : call(found.front().get());
}

// Repeatedly takes the first pending filter whose connected outputs lead to no other pending
// filter. For source, decoder, renderer added in that order, the first pass places the renderer,
// the second the decoder and the third the source.
std::vector<ComPtr<IBaseFilter>> FilterGraph::downstreamFirst() const
{
    std::vector<ComPtr<IBaseFilter>> pending = members();
    std::vector<ComPtr<IBaseFilter>> ordered;
    while (!pending.empty()) {
        bool placed = false;
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            bool feedsOnlyPlaced = true;
            for (ComPtr<IPin>& pin : PinsOf(it->get())) {
                ComPtr<IPin> peer;
                if (DirectionOf(pin.get()) != PINDIR_OUTPUT || Failed(pin->ConnectedTo(peer.put()))) continue;
                const ComPtr<IBaseFilter> next = FilterOfPin(peer.get());
                // A peer outside the graph is in neither list and does not hold the filter back.
                if (std::find(ordered.begin(), ordered.end(), next) == ordered.end() &&
                    std::find(pending.begin(), pending.end(), next) != pending.end())
                    feedsOnlyPlaced = false;
            }
            if (feedsOnlyPlaced) {
                ordered.push_back(*it);
                pending.erase(it);
                placed = true;
                // The erase has invalidated the iterator, and the removal may have freed an
                // earlier filter, so the scan starts again from the front.
                break;
            }
        }
        if (!placed) {  // not a tree (cannot happen with well-behaved filters): keep the rest as they are
            ordered.insert(ordered.end(), pending.begin(), pending.end());
            break;
        }
    }
    return ordered;
}

HRESULT FilterGraph::AddFilter(IBaseFilter* filter, const char16_t* name)
{
    if (!filter) return E_POINTER;
    std::lock_guard lock(m_lock);
    if (contains(filter)) return E_INVALIDARG;
    QString wanted = win::FromUtf16(name);
    if (wanted.isEmpty()) wanted = QStringLiteral("Filter");
    // Leaves room for the five characters of a suffix such as " 0001" and one more, so that
    // uniqueName does not push the name past the limit.
    wanted.truncate(kMaxFilterName - 6);
    const QString given = uniqueName(wanted);
    const std::u16string text = win::ToU16String(given);
    // The filter joins before it is listed, so one that refuses leaves the member list unchanged.
    const HRESULT hr = filter->JoinFilterGraph(static_cast<IFilterGraph2*>(this), text.c_str());
    if (Failed(hr)) return hr;
    // A fixed null clock must be passed on too. Before any clock is chosen or set there is nothing
    // to hand over, and ChooseClock reaches this filter later.
    if (m_clock || m_clockFixed) filter->SetSyncSource(m_clock.get());
    m_members.push_back(Member{ComPtr<IBaseFilter>(filter), given});
    // VFW_S_DUPLICATE_NAME is a success code: the filter is in the graph, under the changed name.
    // Shortening alone still gives S_OK, because the comparison is with the shortened name.
    return given == wanted ? S_OK : VFW_S_DUPLICATE_NAME;
}

HRESULT FilterGraph::RemoveFilter(IBaseFilter* filter)
{
    if (!filter) return E_POINTER;
    std::lock_guard lock(m_lock);
    auto it = std::find_if(m_members.begin(), m_members.end(), [filter](const Member& m) { return m.filter.get() == filter; });
    if (it == m_members.end()) return VFW_E_NOT_FOUND;
    // Keeps the filter alive to the end of the method, as erasing the member drops the graph's own
    // reference.
    const ComPtr<IBaseFilter> keep = it->filter;
    keep->Stop();
    // Both ends are cleared, otherwise the neighbours would still count as connected to a filter
    // that has left.
    for (ComPtr<IPin>& pin : PinsOf(filter)) DisconnectBothEnds(pin.get());
    keep->JoinFilterGraph(nullptr, nullptr);
    keep->SetSyncSource(nullptr);
    m_members.erase(it);
    return S_OK;
}

HRESULT FilterGraph::EnumFilters(IEnumFilters** out)
{
    if (!out) return E_POINTER;
    *out = MakeObject<FilterEnumerator>(members()).detach();
    return S_OK;
}

HRESULT FilterGraph::FindFilterByName(const char16_t* name, IBaseFilter** out)
{
    if (!name || !out) return E_POINTER;
    *out = nullptr;
    std::lock_guard lock(m_lock);
    // The match is exact and against the stored name, which AddFilter may have shortened or given
    // a number.
    const QString wanted = win::FromUtf16(name);
    for (const Member& member : m_members)
        if (member.name == wanted) return member.filter.copyTo(out);
    return VFW_E_NOT_FOUND;
}

// ---- connections

HRESULT FilterGraph::ConnectDirect(IPin* output, IPin* input, const MediaType* type)
{
    if (!output || !input) return E_POINTER;
    std::lock_guard lock(m_lock);
    if (!contains(FilterOfPin(output).get()) || !contains(FilterOfPin(input).get())) return VFW_E_NOT_IN_GRAPH;
    if (m_state != State_Stopped) return VFW_E_NOT_STOPPED;
    return output->Connect(input, type);
}

HRESULT FilterGraph::Disconnect(IPin* pin)
{
    if (!pin) return E_POINTER;
    std::lock_guard lock(m_lock);
    // Clears this end only; the peer needs its own call. DisconnectBothEnds does the two together.
    return pin->Disconnect();
}

void FilterGraph::DisconnectBothEnds(IPin* pin)
{
    // Holds a reference to the peer, which is still needed after the first Disconnect has made the
    // pin forget it.
    ComPtr<IPin> peer;
    if (Failed(pin->ConnectedTo(peer.put())) || !peer) return;
    // Whichever end is passed in, the input side is disconnected first.
    if (DirectionOf(pin) == PINDIR_INPUT) {
        pin->Disconnect();
        peer->Disconnect();
    } else {
        peer->Disconnect();
        pin->Disconnect();
    }
}

HRESULT FilterGraph::Connect(IPin* output, IPin* input)
{
    if (!output || !input) return E_POINTER;
    std::lock_guard lock(m_lock);
    if (!contains(FilterOfPin(output).get()) || !contains(FilterOfPin(input).get())) return VFW_E_NOT_IN_GRAPH;
    if (m_state != State_Stopped) return VFW_E_NOT_STOPPED;
    if (DirectionOf(output) != PINDIR_OUTPUT || DirectionOf(input) != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
    return Build(output, input, false, 0);
}

HRESULT FilterGraph::Render(IPin* output)
{
    return RenderEx(output, 0, nullptr);
}

HRESULT FilterGraph::RenderEx(IPin* output, DWORD flags, DWORD*)
{
    if (!output) return E_POINTER;
    std::lock_guard lock(m_lock);
    if (!contains(FilterOfPin(output).get())) return VFW_E_NOT_IN_GRAPH;
    if (m_state != State_Stopped) return VFW_E_NOT_STOPPED;
    if (DirectionOf(output) != PINDIR_OUTPUT) return VFW_E_INVALID_DIRECTION;
    ComPtr<IPin> peer;
    if (Succeeded(output->ConnectedTo(peer.put()))) return VFW_E_ALREADY_CONNECTED;
    return Build(output, nullptr, (flags & AM_RENDEREX_RENDERTOEXISTINGRENDERERS) != 0, 0);
}

// Searches depth first and keeps the first chain that works, not the best one. The caller holds
// m_lock and has checked that the graph is stopped. A failed attempt takes its connections and
// newly placed filters back out before the next one starts.
HRESULT FilterGraph::Build(IPin* output, IPin* target, bool existingRenderersOnly, int depth)
{
    if (target && Succeeded(output->Connect(target, nullptr))) return S_OK;
    const HRESULT failure = target ? VFW_E_CANNOT_CONNECT : VFW_E_CANNOT_RENDER;
    // Depths 0 to 5 may each put one filter into the chain; at depth 6 only the direct connection
    // above is still tried. This bound also ends the recursion when filters keep accepting each
    // other's output.
    if (depth > kMaxPlacedFilters) return failure;
    const ComPtr<IBaseFilter> from = FilterOfPin(output);
    const ComPtr<IBaseFilter> to = target ? FilterOfPin(target) : nullptr;

    // Filters already in the graph come first, in the order they were added.
    for (const ComPtr<IBaseFilter>& candidate : members()) {
        // The filter at either end is no use as a link between them, and one without a free input
        // cannot take the stream.
        if (candidate == from || candidate == to || FreePins(candidate.get(), PINDIR_INPUT).empty()) continue;
        const HRESULT hr = TryThrough(candidate.get(), output, target, existingRenderersOnly, depth);
        if (Succeeded(hr)) return hr;
    }
    // Then registered classes by merit.
    const bool renderers = !target && !existingRenderersOnly;
    for (const FilterClass& filterClass : FilterRegistry::instance().candidatesFor(TypesOf(output), renderers)) {
        // A renderer passes nothing on, so it cannot lead to a target. With existing renderers
        // only, new filters may still be placed in between, but no new renderer.
        if (filterClass.renderer && !renderers) continue;
        const ComPtr<IBaseFilter> filter = filterClass.create ? filterClass.create(filterClass.clsid) : nullptr;
        if (!filter) continue;
        const std::u16string name = win::ToU16String(filterClass.name);
        if (Failed(AddFilter(filter.get(), name.c_str()))) continue;
        const HRESULT hr = TryThrough(filter.get(), output, target, existingRenderersOnly, depth);
        if (Succeeded(hr)) return hr;
        // Also breaks the filter's connections, so `output` is free again for the next class.
        RemoveFilter(filter.get());
    }
    return failure;
}

HRESULT FilterGraph::TryThrough(IBaseFilter* filter, IPin* output, IPin* target, bool existingRenderersOnly, int depth)
{
    for (ComPtr<IPin>& input : FreePins(filter, PINDIR_INPUT)) {
        // Success here means only that the two pins agree; the stream must still get from this
        // filter to its goal.
        if (Failed(output->Connect(input.get(), nullptr))) continue;
        const HRESULT hr = ContinueFrom(filter, target, existingRenderersOnly, depth);
        if (Succeeded(hr)) return hr;
        // The rest of the path failed, so `output` is freed for the next input pin; left
        // connected, it would refuse every later attempt.
        DisconnectBothEnds(output);
    }
    return target ? VFW_E_CANNOT_CONNECT : VFW_E_CANNOT_RENDER;
}

HRESULT FilterGraph::ContinueFrom(IBaseFilter* filter, IPin* target, bool existingRenderersOnly, int depth)
{
    const std::vector<ComPtr<IPin>> outputs = FreePins(filter, PINDIR_OUTPUT);
    if (target) {
        // One output that reaches the target is enough, and the others stay unconnected.
        for (const ComPtr<IPin>& output : outputs)
            if (Succeeded(Build(output.get(), target, existingRenderersOnly, depth + 1))) return S_OK;
        return VFW_E_CANNOT_CONNECT;
    }
    // The test looks at all output pins, not just free ones: a filter whose outputs are all in use
    // is no renderer and ends below with rendered == 0.
    if (!HasPins(filter, PINDIR_OUTPUT)) return S_OK;  // a renderer
    int rendered = 0;
    bool partly = false;
    for (const ComPtr<IPin>& output : outputs) {
        const HRESULT hr = Build(output.get(), nullptr, existingRenderersOnly, depth + 1);
        if (Succeeded(hr)) ++rendered;
        // A partial result deeper down is a success code, so it counts as rendered but still marks
        // the whole as partial. A splitter with its video rendered and its audio refused gives
        // rendered 1 and VFW_S_PARTIAL_RENDER.
        partly = partly || Failed(hr) || hr == VFW_S_PARTIAL_RENDER;
    }
    if (rendered == 0) return VFW_E_CANNOT_RENDER;
    return partly ? VFW_S_PARTIAL_RENDER : S_OK;
}

HRESULT FilterGraph::AddSourceFilter(const char16_t* file, const char16_t* name, IBaseFilter** out)
{
    if (!file || !out) return E_POINTER;
    *out = nullptr;
    ComPtr<IBaseFilter> source = CreateInstance<IBaseFilter>(CLSID_AsyncReader);
    const ComPtr<IFileSourceFilter> loader = source.as<IFileSourceFilter>();
    if (!loader) return REGDB_E_CLASSNOTREG;
    // The file is loaded before the filter joins, so a file that cannot be opened leaves the graph
    // as it was.
    HRESULT hr = loader->Load(file, nullptr);
    if (Failed(hr)) return hr;
    hr = AddFilter(source.get(), name ? name : file);
    if (Failed(hr)) return hr;
    *out = source.detach();
    // The caller now owns the local reference, beside the one the graph holds. A changed name is
    // not reported here, since VFW_S_DUPLICATE_NAME also ends in S_OK.
    return S_OK;
}

HRESULT FilterGraph::RenderFile(const char16_t* file, const char16_t*)
{
    if (!file) return E_POINTER;
    std::lock_guard lock(m_lock);
    if (m_state != State_Stopped) return VFW_E_NOT_STOPPED;
    ComPtr<IBaseFilter> source;
    HRESULT hr = AddSourceFilter(file, file, source.put());
    if (Failed(hr)) return hr;
    int rendered = 0;
    bool partly = false;
    for (ComPtr<IPin>& output : FreePins(source.get(), PINDIR_OUTPUT)) {
        hr = Build(output.get(), nullptr, false, 0);
        if (Succeeded(hr)) ++rendered;
        partly = partly || Failed(hr) || hr == VFW_S_PARTIAL_RENDER;
    }
    // Nothing was connected for good, so the source goes too and a later attempt does not find it
    // left over.
    if (rendered == 0) {
        RemoveFilter(source.get());
        return VFW_E_CANNOT_RENDER;
    }
    return partly ? VFW_S_PARTIAL_RENDER : S_OK;
}

// ---- state and clock

REFERENCE_TIME FilterGraph::clockNow()
{
    // The steady time stands in when the graph has no clock, as after SetSyncSource with null.
    REFERENCE_TIME now = SteadyNow();
    if (m_clock) m_clock->GetTime(&now);
    return now;
}

void FilterGraph::ChooseClock()
{
    // A clock set by the application stays, even a null one.
    if (m_clockFixed) return;
    ComPtr<IReferenceClock> chosen;
    for (const ComPtr<IBaseFilter>& filter : members())
        if ((chosen = filter.as<IReferenceClock>())) break;
    // No filter offers a clock, so the graph makes its own. Otherwise the first one in the order
    // of adding wins.
    if (!chosen) chosen = MakeObject<SystemClock>();
    m_clock = chosen;
    for (const ComPtr<IBaseFilter>& filter : members()) filter->SetSyncSource(m_clock.get());
}

REFERENCE_TIME FilterGraph::StreamTime()
{
    // m_start lies kRunLead ahead when playback begins, hence the floor at 0. Started at clock
    // time 1000 ms, m_start is 1020 ms: at 1010 ms the stream time is 0, at 1520 ms it is 500 ms.
    // Without a clock it stays at the stored value.
    if (m_state == State_Running && m_clock) return std::max<REFERENCE_TIME>(0, clockNow() - m_start);
    return m_pausedStreamTime;
}

// Forgets the ends and first samples of the previous stretch of data. It takes m_eventMutex, which
// is not recursive, so the caller must not hold it.
void FilterGraph::BeginStreamingSegment()
{
    std::set<LONG_PTR> renderers;
    // The pins are asked before the lock is taken, so no filter is called with m_eventMutex held.
    for (const ComPtr<IBaseFilter>& filter : members())
        if (IsStreamingRenderer(filter.get())) renderers.insert(Key(filter.get()));
    std::lock_guard lock(m_eventMutex);
    m_renderers = renderers;
    m_waitingForEnd = renderers;
    m_ready.clear();
    m_completed = false;
}

HRESULT FilterGraph::PauseFilters()
{
    // Filters that receive data are paused before those that feed them, so that they are ready
    // when samples arrive.
    for (const ComPtr<IBaseFilter>& filter : downstreamFirst()) {
        const HRESULT hr = filter->Pause();
        if (Failed(hr)) {
            // A graph with only some filters paused is no valid state, so all of them are stopped.
            // On success m_state is left for the caller to set.
            for (const ComPtr<IBaseFilter>& other : downstreamFirst()) other->Stop();
            m_state = State_Stopped;
            return hr;
        }
    }
    return S_OK;
}

HRESULT FilterGraph::RunFilters(REFERENCE_TIME start)
{
    for (const ComPtr<IBaseFilter>& filter : downstreamFirst()) {
        const HRESULT hr = filter->Run(start);
        // Filters already running are not undone here; Run pauses the whole graph again.
        if (Failed(hr)) return hr;
    }
    return S_OK;
}

HRESULT FilterGraph::Pause()
{
    std::lock_guard lock(m_lock);
    if (m_state == State_Paused) return S_OK;
    if (m_state == State_Stopped) {
        ChooseClock();
        m_pausedStreamTime = 0;
        // Must come before the lock below, as it takes the same mutex itself.
        BeginStreamingSegment();
        std::lock_guard events(m_eventMutex);
        // Set before any filter is paused, because a renderer may report its first sample while
        // PauseFilters is still at work.
        m_pausePending = true;
    } else {
        // Read while m_state is still State_Running; afterwards StreamTime would only return this
        // stored value.
        m_pausedStreamTime = StreamTime();
    }
    const HRESULT hr = PauseFilters();
    if (Failed(hr)) return hr;
    const bool wasStopped = m_state == State_Stopped;
    m_state = State_Paused;
    if (!wasStopped) return S_OK;
    std::lock_guard events(m_eventMutex);
    // Covers a graph without renderers, where 0 >= 0 holds and no report would ever finish the
    // pause. If Notify has already finished it, the flag is clear and the result is S_OK; S_FALSE
    // means first samples are still awaited.
    if (m_pausePending && m_ready.size() >= m_renderers.size()) {
        m_pausePending = false;
        Queue(EC_PAUSED, S_OK, 0);
        return S_OK;
    }
    return m_pausePending ? S_FALSE : S_OK;
}

HRESULT FilterGraph::Run()
{
    std::lock_guard lock(m_lock);
    if (m_state == State_Running) return S_OK;
    if (m_state == State_Stopped) {
        const HRESULT hr = Pause();
        if (Failed(hr)) return hr;
    }
    // Moves the start back by the time already played. Paused at 500 ms and resumed at clock time
    // 3000 ms, the start is 2520 ms, so stream time is 500 ms again at 3020 ms.
    return Run(clockNow() + kRunLead - m_pausedStreamTime);
}

HRESULT FilterGraph::Run(REFERENCE_TIME start)
{
    std::lock_guard lock(m_lock);
    if (m_state == State_Stopped) {
        const HRESULT hr = Pause();
        if (Failed(hr)) return hr;
    }
    m_start = start;
    const HRESULT hr = RunFilters(start);
    if (Failed(hr)) {
        // Brings filters that did start back to paused, in line with m_state, which has not
        // changed yet.
        PauseFilters();
        return hr;
    }
    m_state = State_Running;
    return S_OK;
}

HRESULT FilterGraph::Stop()
{
    std::lock_guard lock(m_lock);
    if (m_state == State_Stopped) return S_OK;
    // Must be read before the state changes, since CurrentPosition leaves out the stream time once
    // the graph is stopped.
    const REFERENCE_TIME position = CurrentPosition();
    for (const ComPtr<IBaseFilter>& filter : downstreamFirst()) filter->Stop();
    m_state = State_Stopped;
    // Playing again goes on from where it stopped.
    std::int64_t at = position;
    for (const ComPtr<IMediaSeeking>& seeking : membersWith<IMediaSeeking>())
        seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    m_segmentStart = position;
    m_pausedStreamTime = 0;
    std::lock_guard events(m_eventMutex);
    m_pausePending = false;
    m_renderers.clear();
    m_waitingForEnd.clear();
    m_ready.clear();
    return S_OK;
}

HRESULT FilterGraph::GetState(DWORD timeoutMs, FILTER_STATE* state)
{
    if (!state) return E_POINTER;
    FILTER_STATE graphState;
    {
        // The lock covers only the copy, so other threads can still control the graph during the
        // wait below.
        std::lock_guard lock(m_lock);
        graphState = m_state;
    }
    *state = graphState;
    if (graphState != State_Paused) return S_OK;
    // The cap of 86400000 ms, one day, also bounds an infinite timeout. The deadline is shared: of
    // 1000 ms, a first filter that takes 300 leaves about 700 for the next.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::min<DWORD>(timeoutMs, 86400000));
    for (const ComPtr<IBaseFilter>& filter : members()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        FILTER_STATE filterState;
        if (filter->GetState(DWORD(std::max<std::int64_t>(0, left.count())), &filterState) == VFW_S_STATE_INTERMEDIATE)
            return VFW_S_STATE_INTERMEDIATE;
    }
    return S_OK;
}

HRESULT FilterGraph::GetState(LONG timeoutMs, LONG* state)
{
    if (!state) return E_POINTER;
    FILTER_STATE filterState;
    // A negative timeout becomes 0, which asks without waiting. The state is written even when the
    // result says it is intermediate.
    const HRESULT hr = GetState(DWORD(std::max<LONG>(0, timeoutMs)), &filterState);
    *state = filterState;
    return hr;
}

HRESULT FilterGraph::GetClassID(CLSID* out)
{
    if (!out) return E_POINTER;
    *out = CLSID_FilterGraph;
    return S_OK;
}

HRESULT FilterGraph::SetSyncSource(IReferenceClock* clock)
{
    std::lock_guard lock(m_lock);
    if (m_state != State_Stopped) return VFW_E_NOT_STOPPED;
    m_clock = clock;
    // Set for a null clock too, so that ChooseClock does not put one in its place at the next
    // Pause.
    m_clockFixed = true;
    for (const ComPtr<IBaseFilter>& filter : members()) filter->SetSyncSource(clock);
    return S_OK;
}

HRESULT FilterGraph::GetSyncSource(IReferenceClock** clock)
{
    if (!clock) return E_POINTER;
    std::lock_guard lock(m_lock);
    return m_clock.copyTo(clock);
}

// ---- seeking

REFERENCE_TIME FilterGraph::CurrentPosition()
{
    std::int64_t duration = 0;
    // A failure leaves the duration at 0, which turns off the upper limit below.
    GetDuration(&duration);
    REFERENCE_TIME position = m_segmentStart;
    // Stream time runs at clock speed and is scaled to media time: a segment from 10 s, played for
    // 4 s at rate 2.0, is at 18 s, or at 15 s if that is the duration.
    if (m_state != State_Stopped) position += REFERENCE_TIME(double(StreamTime()) * m_rate);
    position = std::max<REFERENCE_TIME>(0, position);
    return duration > 0 ? std::min<REFERENCE_TIME>(position, duration) : position;
}

HRESULT FilterGraph::GetCurrentPosition(std::int64_t* position)
{
    if (!position) return E_POINTER;
    std::lock_guard lock(m_lock);
    if (membersWith<IMediaSeeking>().empty()) return E_NOTIMPL;
    *position = CurrentPosition();
    return S_OK;
}

HRESULT FilterGraph::GetDuration(std::int64_t* duration)
{
    if (!duration) return E_POINTER;
    const std::vector<ComPtr<IMediaSeeking>> seekers = membersWith<IMediaSeeking>();
    if (seekers.empty()) return E_NOTIMPL;
    std::int64_t longest = 0;
    for (const ComPtr<IMediaSeeking>& seeking : seekers) {
        std::int64_t each = 0;
        // A filter that cannot tell its length is passed over; if none can, the result is 0 with
        // S_OK.
        if (Succeeded(seeking->GetDuration(&each))) longest = std::max(longest, each);
    }
    *duration = longest;
    return S_OK;
}

// Shared by seeking and rate changes, with m_lock held. Callers work out newStart beforehand,
// because the position depends on m_segmentStart and m_rate, which are replaced here.
HRESULT FilterGraph::Reposition(const std::function<HRESULT(IMediaSeeking*)>& apply, REFERENCE_TIME newStart, double newRate)
{
    const std::vector<ComPtr<IMediaSeeking>> seekers = membersWith<IMediaSeeking>();
    if (seekers.empty()) return E_NOTIMPL;
    const bool wasRunning = m_state == State_Running;
    if (wasRunning) PauseFilters();
    // Renderers will get new samples and a new end of stream, so earlier reports must not count. A
    // stopped graph does this at its next Pause.
    if (m_state != State_Stopped) BeginStreamingSegment();
    HRESULT result = S_OK;
    for (const ComPtr<IMediaSeeking>& seeking : seekers) {
        const HRESULT hr = apply(seeking.get());
        // The remaining filters are still asked, and the last failure is the one returned.
        if (Failed(hr)) result = hr;
    }
    m_segmentStart = newStart;
    m_rate = newRate;
    // Stream time starts over with the new segment, so that the position reads newStart.
    m_pausedStreamTime = 0;
    if (wasRunning) {
        // m_state stayed State_Running throughout, so only the start time has to be renewed.
        m_start = clockNow() + kRunLead;
        RunFilters(m_start);
    }
    return result;
}

HRESULT FilterGraph::SetPositions(std::int64_t* current, DWORD currentFlags, std::int64_t* stop, DWORD stopFlags)
{
    std::lock_guard lock(m_lock);
    const DWORD currentMode = currentFlags & AM_SEEKING_PositioningBitsMask;
    const DWORD stopMode = stopFlags & AM_SEEKING_PositioningBitsMask;
    if ((currentMode != AM_SEEKING_NoPositioning && !current) || (stopMode != AM_SEEKING_NoPositioning && !stop))
        return E_POINTER;
    REFERENCE_TIME start = CurrentPosition();
    if (currentMode == AM_SEEKING_AbsolutePositioning) start = *current;
    // Relative moves become absolute here, so each filter gets the same target: from 10 s, a move
    // of -3 s gives 7 s. A move of -12 s is refused below, before any filter is touched.
    if (currentMode == AM_SEEKING_RelativePositioning) start += *current;
    if (start < 0) return E_INVALIDARG;
    // The filters get the addresses of these copies, so the caller's variables are not written.
    std::int64_t at = start;
    std::int64_t until = stop ? *stop : 0;
    return Reposition(
        [&](IMediaSeeking* seeking) {
            return seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, stop ? &until : nullptr, stopMode);
        },
        start, m_rate);
}

HRESULT FilterGraph::SetRate(double rate)
{
    // Written this way round to refuse NaN as well as zero and negative rates.
    if (!(rate > 0)) return E_INVALIDARG;
    std::lock_guard lock(m_lock);
    // Taken at the old rate and used as the new segment's start. Otherwise 10 s played at rate 1
    // would read as 20 s once the rate became 2.
    std::int64_t at = CurrentPosition();
    return Reposition(
        [&](IMediaSeeking* seeking) {
            const HRESULT hr = seeking->SetRate(rate);
            if (Failed(hr)) return hr;
            return seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
        },
        at, rate);
}

HRESULT FilterGraph::GetRate(double* rate)
{
    if (!rate) return E_POINTER;
    std::lock_guard lock(m_lock);
    *rate = m_rate;
    return S_OK;
}

// ---- events

void FilterGraph::Queue(long code, LONG_PTR param1, LONG_PTR param2)
{
    // Called with m_eventMutex held.
    m_events.push_back(Event{code, param1, param2});
    // The completion stays recorded until BeginStreamingSegment clears it, so a wait that begins
    // after the end still returns at once. Stop does not clear it.
    if (code == EC_COMPLETE || code == EC_ERRORABORT || code == EC_USERABORT) {
        m_completed = true;
        m_completionCode = code;
    }
    // GetEvent and WaitForCompletion wait here for different conditions, so waking just one could
    // pick a thread that cannot go on.
    m_eventArrived.notify_all();
    if (m_notifyTarget && !(m_notifyFlags & AM_MEDIAEVENT_NONOTIFY))
        QCoreApplication::postEvent(m_notifyTarget, new GraphNotifyEvent(int(m_notifyMessage), m_notifyInstance));
}

// Filters call this, possibly from streaming threads while Pause or Stop holds m_lock and waits
// for them. It therefore takes only m_eventMutex, and that mutex is not held during calls into
// filters.
HRESULT FilterGraph::Notify(long code, LONG_PTR param1, LONG_PTR param2)
{
    std::lock_guard lock(m_eventMutex);
    switch (code) {
    case EC_QZ_RENDERER_READY:
        // A set, so a renderer that reports twice counts once.
        m_ready.insert(param2);
        if (m_pausePending && m_ready.size() >= m_renderers.size()) {
            m_pausePending = false;
            Queue(EC_PAUSED, S_OK, 0);
        }
        return S_OK;
    case EC_COMPLETE:
        // One completion for the graph, once every renderer reached the end of its stream.
        if (m_waitingForEnd.erase(param2) == 0 || !m_waitingForEnd.empty()) return S_OK;
        // With two renderers, the first report leaves one waiting and returns; the second empties
        // the set and gets here. A repeated report, or one from a filter not in the set, erases
        // nothing and is ignored.
        Queue(EC_COMPLETE, param1, 0);
        return S_OK;
    case EC_STEP_COMPLETE:
        // While paused, StreamTime returns this value, so the position follows the step. The field
        // is atomic because m_lock is not held here.
        m_pausedStreamTime = param2;
        Queue(EC_STEP_COMPLETE, 0, 0);
        return S_OK;
    default:
        Queue(code, param1, param2);
        return S_OK;
    }
}

HRESULT FilterGraph::GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeoutMs)
{
    if (!code || !param1 || !param2) return E_POINTER;
    std::unique_lock lock(m_eventMutex);
    // A negative timeout counts as 0 and so does not wait.
    if (!m_eventArrived.wait_for(lock, std::chrono::milliseconds(std::max(0L, timeoutMs)), [this] { return !m_events.empty(); }))
        return E_ABORT;
    const Event event = m_events.front();
    m_events.pop_front();
    *code = event.code;
    *param1 = event.param1;
    *param2 = event.param2;
    return S_OK;
}

HRESULT FilterGraph::WaitForCompletion(long timeoutMs, long* code)
{
    if (!code) return E_POINTER;
    std::unique_lock lock(m_eventMutex);
    *code = 0;
    // Looks only at the recorded completion and takes nothing from the queue, so GetEvent can
    // still fetch the same event.
    if (!m_eventArrived.wait_for(lock, std::chrono::milliseconds(std::max(0L, timeoutMs)), [this] { return m_completed; }))
        return E_ABORT;
    *code = m_completionCode;
    return S_OK;
}

// The queue stores the parameters as plain numbers and allocates nothing for them, so it has
// nothing of its own to free.
HRESULT FilterGraph::FreeEventParams(long, LONG_PTR, LONG_PTR) { return S_OK; }

HRESULT FilterGraph::SetNotifyWindow(QObject* target, long message, LONG_PTR instance)
{
    std::lock_guard lock(m_eventMutex);
    // A plain pointer that the graph does not own: the target must be replaced or set to null here
    // before it is destroyed.
    m_notifyTarget = target;
    m_notifyMessage = message;
    m_notifyInstance = instance;
    // One post for each event already waiting, so a target that reads one event per message does
    // not fall behind.
    if (target && !(m_notifyFlags & AM_MEDIAEVENT_NONOTIFY))
        for (std::size_t i = 0; i < m_events.size(); ++i)
            QCoreApplication::postEvent(target, new GraphNotifyEvent(int(message), instance));
    return S_OK;
}

HRESULT FilterGraph::SetNotifyFlags(long flags)
{
    if (flags != 0 && flags != AM_MEDIAEVENT_NONOTIFY) return E_INVALIDARG;
    std::lock_guard lock(m_eventMutex);
    // Events still queue up while notification is off, and turning it on again posts nothing for
    // them.
    m_notifyFlags = flags;
    return S_OK;
}

// ---- renderers' controls

HRESULT FilterGraph::put_Volume(long volume)
{
    const std::vector<ComPtr<IBasicAudio>> renderers = membersWith<IBasicAudio>();
    if (renderers.empty()) return E_NOTIMPL;
    HRESULT result = S_OK;
    // One renderer's failure does not keep the volume from the others; the last failure is
    // returned.
    for (const ComPtr<IBasicAudio>& audio : renderers) {
        const HRESULT hr = audio->put_Volume(volume);
        if (Failed(hr)) result = hr;
    }
    return result;
}

HRESULT FilterGraph::get_Volume(long* volume)
{
    // Only the first audio renderer is asked, though put_Volume sets them all.
    return onFirst<IBasicAudio>([&](IBasicAudio* audio) { return audio->get_Volume(volume); });
}

HRESULT FilterGraph::put_Owner(QWidget* owner)
{
    // As in the other setters that go through onFirst alone, m_lock is held only while the member
    // list is copied, not during the call into the renderer.
    return onFirst<IVideoWindow>([&](IVideoWindow* window) { return window->put_Owner(owner); });
}

HRESULT FilterGraph::put_WindowStyle(long style)
{
    return onFirst<IVideoWindow>([&](IVideoWindow* window) { return window->put_WindowStyle(style); });
}

HRESULT FilterGraph::SetWindowPosition(long left, long top, long width, long height)
{
    return onFirst<IVideoWindow>([&](IVideoWindow* window) { return window->SetWindowPosition(left, top, width, height); });
}

HRESULT FilterGraph::put_Visible(long visible)
{
    return onFirst<IVideoWindow>([&](IVideoWindow* window) { return window->put_Visible(visible); });
}

HRESULT FilterGraph::put_AutoShow(long autoShow)
{
    return onFirst<IVideoWindow>([&](IVideoWindow* window) { return window->put_AutoShow(autoShow); });
}

HRESULT FilterGraph::put_MessageDrain(QWidget* drain)
{
    return onFirst<IVideoWindow>([&](IVideoWindow* window) { return window->put_MessageDrain(drain); });
}

HRESULT FilterGraph::put_Width(long width)
{
    return onFirst<IVideoWindow>([&](IVideoWindow* window) { return window->put_Width(width); });
}

HRESULT FilterGraph::put_Height(long height)
{
    return onFirst<IVideoWindow>([&](IVideoWindow* window) { return window->put_Height(height); });
}

HRESULT FilterGraph::GetCurrentImage(long* bufferSize, void* buffer)
{
    return onFirst<IBasicVideo>([&](IBasicVideo* video) { return video->GetCurrentImage(bufferSize, buffer); });
}

HRESULT FilterGraph::CanStep(long multiple, IUnknown* filter)
{
    return onFirst<IVideoFrameStep>([&](IVideoFrameStep* step) { return step->CanStep(multiple, filter); });
}

HRESULT FilterGraph::Step(DWORD frames, IUnknown* filter)
{
    // Held across the call, so the graph cannot leave the paused state between the check and the
    // step. The end of the step arrives in Notify as EC_STEP_COMPLETE.
    std::lock_guard lock(m_lock);
    if (m_state != State_Paused) return VFW_E_WRONG_STATE;
    return onFirst<IVideoFrameStep>([&](IVideoFrameStep* step) { return step->Step(frames, filter); });
}

}  // namespace dshow
