// The graph player's life (construction, teardown) and the graph helpers that graph building, the
// splices, the settings and the per-format players share.
#include "engine/player/graph_player.h"

#include "engine/evr_helper.h"
#include "pixelmap/graph_utilities.h"
#include "platform/dshow/media.h"
#include "platform/dshow/registry.h"
#include "platform/win/debug_output.h"

#include <QString>

namespace player {

using namespace dshow;

// The interface id is passed in because INumberedOperations stands for many different interfaces,
// so the type alone can't say which one is wanted. The result code is dropped: a null object and a
// refused id both give an empty pointer, which callers must test before use.
ComPtr<INumberedOperations> QueryNumbered(IUnknown* object, const GUID& iid)
{
    ComPtr<INumberedOperations> result;
    if (object) object->QueryInterface(iid, result.putVoid());
    return result;
}

namespace {

// The streaming-callback interface the second network source calls; it only traces.
class StreamingCallback final : public ComObject<IStreamingCallback> {
public:
    // Neither callback touches the player's members, so calls arriving on the source's own threads
    // need no locking against the player.
    HRESULT OnStreamingState(int state) override
    {
        win::OutputDebugStringA(QStringLiteral("StreamingStateEvent = %1\n").arg(state).toUtf8().constData());
        return 0;
    }
    HRESULT OnStreamingProgress(std::int64_t available, std::int64_t total) override
    {
        win::OutputDebugStringA(QStringLiteral("StreamingProgress: lenAvailable = %1, totalSize = %2\n")
                                    .arg(available)
                                    .arg(total)
                                    .toUtf8()
                                    .constData());
        return 0;
    }
};

}  // namespace

// No graph is built here, so the graph interfaces stay empty until later. The AddRef on the raw
// callback pointer is the player's own reference and pairs with the Release that ends the
// destructor.
CGraphPlayer::CGraphPlayer(const PLAY_REQUEST* request, HRESULT* result) : CWindowPlayer(request, result)
{
    m_streamingCallback = new StreamingCallback;
    m_streamingCallback->AddRef();
}

// Playback stops first, then the renderer windows are detached from the host window, and only then
// are the interfaces released. By this time the derived part is gone, so virtual calls such as
// PlayStop don't reach a per-format override.
CGraphPlayer::~CGraphPlayer()
{
    // Every interface may be absent: a player whose Open failed comes here too.
    if (PlayGetState() != 0) PlayStop();
    if (m_graph) {
        if (EvrExistsInGraph()) {
            if (m_videoWindow) m_videoWindow->hide();
            EvrSetVideoWindow(nullptr, nullptr);
        }
        // The choice depends on m_ownRenderer, so it has to be made before that member is reset
        // further down.
        ComPtr<IVideoWindow> window = UsesOwnRenderer() ? m_ownVideoWindow : m_graph.as<IVideoWindow>();
        if (window) {
            if (m_videoWindow) m_videoWindow->hide();
            window->put_Width(0);
            window->put_Height(0);
            // The owner must be cleared while the graph still exists; a video window released with
            // its owner set can leave window messages going to the wrong place.
            window->put_Owner(nullptr);
            window->put_Visible(OAFALSE);
            window->put_MessageDrain(nullptr);
        }
    }
    m_seeking.reset();
    m_control.reset();
    if (m_events) {
        m_events->SetNotifyFlags(0);
        // A null window stops the graph from posting event messages to a window that would look
        // for this player after it is gone.
        m_events->SetNotifyWindow(nullptr, 0, 0);
        m_events.reset();
    }
    m_effect.reset();
    m_surround.reset();
    m_audioEffect.reset();
    m_splitterPosition[1].reset();
    m_splitterPosition[0].reset();
    m_splitterPosition[2].reset();
    m_graph.reset();
    m_ownVideoWindow.reset();
    m_ownRenderer.reset();
    m_videoRenderer.reset();
    m_information.reset();
    m_informationEx.reset();
    // This drops only the player's reference. A source that still holds its own keeps the callback
    // object alive.
    m_streamingCallback->Release();
}

// --- finding filters ------------------------------------------------------------------------------

ComPtr<IBaseFilter> CGraphPlayer::FindFilter(const GUID& clsid) const
{
    ComPtr<IBaseFilter> filter;
    if (m_graph) GetFilterByCLSID(m_graph.get(), clsid, filter.put());
    return filter;
}

// The HD class is searched for only when the plain one is absent, so with both in the graph the
// plain one is returned.
ComPtr<IBaseFilter> CGraphPlayer::FindAudioPostDecoder() const
{
    ComPtr<IBaseFilter> decoder = FindFilter(clsid::AudioPostDecoder);
    return decoder ? decoder : FindFilter(clsid::AudioPostDecoderHd);
}

namespace {

bool IsVideoRendererClass(const GUID& id)
{
    return id == CLSID_VideoMixingRenderer || id == CLSID_VideoMixingRenderer9 || id == CLSID_VideoRenderer ||
           id == CLSID_EnhancedVideoRenderer;
}

// The visitor returns true to go on and false to stop. It must not add or remove filters: the
// enumerator then answers VFW_E_ENUM_OUT_OF_SYNC instead of S_OK, and the walk ends early. Gather
// filters first and change the graph afterwards, as RemoveUnconnectedFilters does.
template <class Visit>
void ForEachFilter(IGraphBuilder* graph, Visit visit)
{
    ComPtr<IEnumFilters> filters;
    if (!graph || Failed(graph->EnumFilters(filters.put()))) return;
    for (ComPtr<IBaseFilter> filter; filters->Next(1, filter.put(), nullptr) == S_OK;) {
        if (!visit(filter)) return;
    }
}

template <class Visit>
void ForEachPin(IBaseFilter* filter, Visit visit)
{
    ComPtr<IEnumPins> pins;
    if (!filter || Failed(filter->EnumPins(pins.put()))) return;
    for (ComPtr<IPin> pin; pins->Next(1, pin.put(), nullptr) == S_OK;) {
        if (!visit(pin)) return;
    }
}

PIN_DIRECTION DirectionOf(IPin* pin)
{
    // The preset value makes a pin whose query fails count as an input, so the helpers that look
    // for outputs skip it.
    PIN_DIRECTION direction = PINDIR_INPUT;
    pin->QueryDirection(&direction);
    return direction;
}

// Disconnect acts on one pin only, so both ends must be told. The peer is fetched first because
// the pin can't name it once disconnected.
void DisconnectBothEnds(IPin* pin)
{
    ComPtr<IPin> other;
    if (pin->ConnectedTo(other.put()) == S_OK && other) {
        other->Disconnect();
        pin->Disconnect();
    }
}

}  // namespace

// The comparison is with S_OK exactly, so another success code such as S_FALSE counts as no EVR.
bool CGraphPlayer::EvrExistsInGraph() const { return m_graph && EvrExists(m_graph.get()) == S_OK; }

std::vector<ComPtr<IBaseFilter>> CGraphPlayer::VideoRenderers() const
{
    std::vector<ComPtr<IBaseFilter>> renderers;
    ForEachFilter(m_graph.get(), [&](const ComPtr<IBaseFilter>& filter) {
        CLSID id{};
        if (Succeeded(filter->GetClassID(&id)) && IsVideoRendererClass(id)) renderers.push_back(filter);
        return true;
    });
    return renderers;
}

// --- graph helpers --------------------------------------------------------------------------------

HRESULT CGraphPlayer::AddFilterByClsid(const GUID& id, const char16_t* name, IGraphBuilder* graph, IBaseFilter** out)
{
    if (!graph) return E_FAIL;
    ComPtr<IBaseFilter> filter = CreateInstance<IBaseFilter>(id);
    if (!filter) return REGDB_E_CLASSNOTREG;
    const HRESULT hr = graph->AddFilter(filter.get(), name);
    if (Failed(hr)) return hr;
    // The caller receives its own reference, and only on success. With a null out the local
    // reference is dropped and the graph alone keeps the filter.
    if (out) *out = filter.detach();
    return hr;
}

HRESULT CGraphPlayer::AddWmfDecoderDmo(const GUID&, const char16_t*, IGraphBuilder* graph, IBaseFilter**)
{
    // The platform's DMO wrapper filter does not exist here: its creation fails.
    return graph ? REGDB_E_CLASSNOTREG : E_FAIL;
}

HRESULT CGraphPlayer::RenderToExistingRenderers(IGraphBuilder* graph, IBaseFilter* filter)
{
    ComPtr<IFilterGraph2> graph2 = QueryAs<IFilterGraph2>(graph);
    if (!graph2 || !filter) return E_FAIL;
    HRESULT result = E_FAIL;
    ForEachPin(filter, [&](const ComPtr<IPin>& pin) {
        ComPtr<IPin> other;
        if (DirectionOf(pin.get()) == PINDIR_OUTPUT && pin->ConnectedTo(other.put()) != S_OK) {
            const HRESULT hr = graph2->RenderEx(pin.get(), AM_RENDEREX_RENDERTOEXISTINGRENDERERS, nullptr);
            // One success outweighs failures before or after it: failure, S_OK, failure gives
            // S_OK. With failures only, the last one is returned, and with no free output pin the
            // initial E_FAIL stands.
            if (Succeeded(hr) || Failed(result)) result = hr;
        }
        return true;
    });
    return result;
}

HRESULT CGraphPlayer::SetDvDecoderResolution(IBaseFilter* filter, int)
{
    // The DV decoder's display-resolution interface is not offered by the decoder here.
    return filter ? E_NOINTERFACE : E_FAIL;
}

HRESULT CGraphPlayer::GetFilterStreamKinds(IBaseFilter* filter, int* audio, int* video)
{
    if (!filter) return E_FAIL;
    const GUID otherMajor = Guid("18056900-C406-11D0-A520-000000000000");
    const GUID otherSubtype = Guid("BC19EFC0-5B4D-11CF-A8FD-00805F5C442B");
    const GUID mpeg2Pes = Guid("E06D8020-DB46-11CF-B4D1-00805F6CBBEA");
    ForEachPin(filter, [&](const ComPtr<IPin>& pin) {
        ComPtr<IEnumMediaTypes> types;
        if (DirectionOf(pin.get()) != PINDIR_OUTPUT || Failed(pin->EnumMediaTypes(types.put()))) return true;
        for (MediaType type; types->Next(1, &type, nullptr) == S_OK;) {
            // This pair of ids marks a type that counts as audio and video at once, so it sets
            // both flags.
            const bool both = type.majortype == otherMajor && type.subtype == otherSubtype;
            // A PES type doesn't tell by itself what it carries; it counts as audio only when a
            // wave format comes with it.
            if (type.majortype == MEDIATYPE_Audio || (type.majortype == mpeg2Pes && type.waveFormat()) || both) {
                if (audio) *audio = 1;
            }
            if (type.majortype == MEDIATYPE_Video || both) {
                if (video) *video = 1;
            }
        }
        return true;
    });
    return S_OK;
}

HRESULT CGraphPlayer::FindPin(IBaseFilter* filter, PIN_DIRECTION direction, int index, IPin** out)
{
    if (!filter) return E_POINTER;
    if (!out) return E_POINTER;
    *out = nullptr;
    int seen = 0;
    ForEachPin(filter, [&](const ComPtr<IPin>& pin) {
        if (DirectionOf(pin.get()) != direction) return true;
        // Only pins of the wanted direction are counted. With index 1, the first match compares 0
        // and moves on, and the second compares 1 and is returned. A negative index matches
        // nothing and ends in E_FAIL.
        if (seen++ != index) return true;
        *out = ComPtr<IPin>(pin).detach();
        return false;
    });
    return *out ? S_OK : E_FAIL;
}

HRESULT CGraphPlayer::RenderFreeOutputPins(IGraphBuilder* graph, IBaseFilter* filter)
{
    if (!graph || !filter) return E_FAIL;
    HRESULT result = 1;
    ForEachPin(filter, [&](const ComPtr<IPin>& pin) {
        ComPtr<IPin> other;
        if (DirectionOf(pin.get()) == PINDIR_OUTPUT && pin->ConnectedTo(other.put()) != S_OK) {
            const HRESULT hr = graph->Render(pin.get());
            // The value 1 means that nothing has been tried yet. The first result replaces it, and
            // after that only a success does, so with failures only the first one is returned,
            // unlike in RenderToExistingRenderers.
            if (Succeeded(hr) || result == 1) result = hr;
        }
        return true;
    });
    return result;
}

// Input and output connections are both broken, which leaves the neighbours' pins free to be
// joined again. The graph must be stopped, since a pin of an active filter refuses with
// VFW_E_NOT_STOPPED.
HRESULT CGraphPlayer::RemoveFilterFromGraph(IBaseFilter* filter)
{
    if (!filter || !m_graph) return E_FAIL;
    ForEachPin(filter, [](const ComPtr<IPin>& pin) {
        DisconnectBothEnds(pin.get());
        return true;
    });
    return m_graph->RemoveFilter(filter);
}

HRESULT CGraphPlayer::DisconnectOutputPins(IBaseFilter* filter)
{
    if (!filter) return E_FAIL;
    ForEachPin(filter, [](const ComPtr<IPin>& pin) {
        if (DirectionOf(pin.get()) == PINDIR_OUTPUT) DisconnectBothEnds(pin.get());
        return true;
    });
    return S_OK;
}

HRESULT CGraphPlayer::SaveGraphFile(IGraphBuilder* graph, const char16_t* path)
{
    // Graphs are not saved as structured-storage files here.
    if (!graph || !path) return E_FAIL;
    return E_NOTIMPL;
}

HRESULT CGraphPlayer::AddBroadcomDecoder(IBaseFilter** out)
{
    return AddFilterByClsid(clsid::HardwareDecoder, u"BroadCom Video Decoder", m_graph.get(), out);
}

HRESULT CGraphPlayer::RemoveUnconnectedFilters()
{
    if (!m_graph) return 1;
    ComPtr<IEnumFilters> filters;
    if (Failed(m_graph->EnumFilters(filters.put()))) return E_FAIL;
    std::vector<ComPtr<IBaseFilter>> loose;
    // One call collects at most ten filters; with twelve loose ones, two stay in the graph.
    for (ComPtr<IBaseFilter> filter; loose.size() < 10 && filters->Next(1, filter.put(), nullptr) == S_OK;) {
        ComPtr<IEnumPins> pins;
        // A filter whose pins can't be listed is kept, while one that lists no pins at all counts
        // as unconnected.
        if (Failed(filter->EnumPins(pins.put()))) continue;
        bool connected = false;
        for (ComPtr<IPin> pin; !connected && pins->Next(1, pin.put(), nullptr) == S_OK;) {
            ComPtr<IPin> other;
            connected = pin->ConnectedTo(other.put()) == S_OK;
        }
        if (!connected) loose.push_back(filter);
    }
    filters.reset();
    // Removal waits until the walk is over because it would put the enumerator out of step. The
    // filters collected have no connections, so removing one doesn't loosen another and a single
    // pass is enough.
    for (auto it = loose.rbegin(); it != loose.rend(); ++it) m_graph->RemoveFilter(it->get());
    return S_OK;
}

}  // namespace player
