/*
 * Joins a source to a sink, optionally through one intermediate filter, by trying free pins until
 * a chain connects. RenderStream turns its source into a list of output pins and hands them to
 * Continue, which ends in ConnectToFilter or in the graph's own Render. All of them work on
 * m_graph, so SetFiltergraph or GetFiltergraph has to come before RenderStream.
 */
#include "platform/dshow/capture_graph_builder.h"

#include "platform/dshow/registry.h"

namespace dshow {
namespace {

// Only VFW_E_NOT_CONNECTED counts as free; a pin that fails in another way is passed over like a
// connected one.
bool IsFree(IPin* pin)
{
    ComPtr<IPin> peer;
    return pin->ConnectedTo(peer.put()) == VFW_E_NOT_CONNECTED;
}

bool Carries(IPin* pin, const GUID* type)
{
    if (!type) return true;
    for (const MediaType& offered : TypesOf(pin))
        if (offered.majortype == *type) return true;
    return false;
}

// The free pins of `filter` in `direction` that carry `type`.
std::vector<ComPtr<IPin>> FreePinsCarrying(IBaseFilter* filter, PIN_DIRECTION direction, const GUID* type)
{
    std::vector<ComPtr<IPin>> pins;
    for (ComPtr<IPin>& pin : PinsOf(filter))
        if (DirectionOf(pin.get()) == direction && IsFree(pin.get()) && Carries(pin.get(), type)) pins.push_back(pin);
    return pins;
}

// The graph's Disconnect releases one end only, so both pins need a call. The peer is fetched
// first, while the output still knows it.
void DisconnectBothEnds(IGraphBuilder* graph, IPin* output)
{
    ComPtr<IPin> peer;
    if (Failed(output->ConnectedTo(peer.put()))) return;
    graph->Disconnect(peer.get());
    graph->Disconnect(output);
}

}  // namespace

HRESULT CaptureGraphBuilder::SetFiltergraph(IGraphBuilder* graph)
{
    if (!graph) return E_POINTER;
    if (m_graph) return E_UNEXPECTED;
    m_graph = graph;
    return S_OK;
}

HRESULT CaptureGraphBuilder::GetFiltergraph(IGraphBuilder** out)
{
    if (!out) return E_POINTER;
    if (!m_graph) m_graph = CreateInstance<IGraphBuilder>(CLSID_FilterGraph);
    return m_graph.copyTo(out);
}

HRESULT CaptureGraphBuilder::ConnectToFilter(IPin* output, IBaseFilter* filter)
{
    for (ComPtr<IPin>& input : FreePinsCarrying(filter, PINDIR_INPUT, nullptr))
        if (Succeeded(m_graph->Connect(output, input.get()))) return S_OK;
    return VFW_E_CANNOT_CONNECT;
}

HRESULT CaptureGraphBuilder::Continue(IPin* output, const GUID* type, IBaseFilter* intermediate, IBaseFilter* sink)
{
    if (intermediate) {
        if (Failed(ConnectToFilter(output, intermediate))) return VFW_E_CANNOT_CONNECT;
        // The nested call passes no intermediate, so the recursion goes one level deep and then
        // heads for the sink or Render.
        for (ComPtr<IPin>& next : FreePinsCarrying(intermediate, PINDIR_OUTPUT, type))
            if (Succeeded(Continue(next.get(), type, nullptr, sink))) return S_OK;
        DisconnectBothEnds(m_graph.get(), output);
        return VFW_E_CANNOT_CONNECT;
    }
    if (sink) return ConnectToFilter(output, sink);
    return m_graph->Render(output);
}

// The first start pin that gets through ends the search, so one call renders at most one stream.
// Given a filter with a video and an audio output and a video type, only the video pin is tried.
// If all fail, the last error is returned.
HRESULT CaptureGraphBuilder::RenderStream(const GUID*, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                                          IBaseFilter* sink)
{
    if (!source) return E_POINTER;
    if (!m_graph) return E_UNEXPECTED;
    std::vector<ComPtr<IPin>> starts;
    if (const ComPtr<IPin> pin = QueryAs<IPin>(source)) {
        if (DirectionOf(pin.get()) != PINDIR_OUTPUT || !IsFree(pin.get())) return VFW_E_INVALID_DIRECTION;
        starts.push_back(pin);
    } else if (const ComPtr<IBaseFilter> filter = QueryAs<IBaseFilter>(source)) {
        starts = FreePinsCarrying(filter.get(), PINDIR_OUTPUT, type);
    } else {
        return E_NOINTERFACE;
    }
    if (starts.empty()) return E_FAIL;
    HRESULT last = VFW_E_CANNOT_CONNECT;
    for (const ComPtr<IPin>& start : starts) {
        last = Continue(start.get(), type, intermediate, sink);
        if (Succeeded(last)) return S_OK;
    }
    return last;
}

}  // namespace dshow
