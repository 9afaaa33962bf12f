/*
 * Supplies graph-building steps for players based on a splitter: finding or adding filters,
 * rendering through a decoder and examining output pins. Filters are looked up in m_graph by class
 * id, so FindOrAdd returns one that is already there instead of adding a second copy. DvKindOf and
 * OutputPinOfKind both rest on ForEachOutputType, whose visitor decides after each media type
 * whether to go on.
 */
#include "engine/player/splitter_player.h"

#include "pixelmap/graph_utilities.h"
#include "platform/dshow/media.h"

namespace player {

using namespace dshow;

const GUID& MajorTypeOf(StreamKind kind)
{
    switch (kind) {
    case StreamKind::Video: return MEDIATYPE_Video;
    case StreamKind::Audio: return MEDIATYPE_Audio;
    case StreamKind::Subtitle: break;
    }
    return MEDIATYPE_Subtitle;
}

ComPtr<IBaseFilter> CSplitterPlayer::AddNamed(const GUID& clsid, const char16_t* name)
{
    ComPtr<IBaseFilter> filter;
    // Failure becomes a null pointer, so callers test the pointer and get no error code.
    if (Failed(AddFilterByClsid(clsid, name, m_graph.get(), filter.put()))) return nullptr;
    return filter;
}

HRESULT CSplitterPlayer::FindOrAddSettingsAudioRenderer(ComPtr<IBaseFilter>* out)
{
    const NamedClass renderer = SettingsAudioRenderer();
    return FindOrAdd(renderer.clsid, renderer.name, out);
}

HRESULT CSplitterPlayer::AddPostAudioDecoder(IBaseFilter** out, const char16_t* name)
{
    // With m_flag23 set, the HD decoder is added under its own name and the name argument is
    // ignored.
    if (m_flag23) return AddFilterByClsid(clsid::AudioPostDecoderHd, kHdAudioDecoderName, m_graph.get(), out);
    return AddFilterByClsid(clsid::AudioPostDecoder, name, m_graph.get(), out);
}

void CSplitterPlayer::ReadStreamKinds(IBaseFilter* upstream)
{
    int audio = 0;
    int video = 0;
    GetFilterStreamKinds(upstream, &audio, &video);
    m_audioFound = audio;
    m_videoFound = video;
}

HRESULT CSplitterPlayer::GuardedRender(ICaptureGraphBuilder2* builder, const GUID* type, IBaseFilter* from,
                                       IBaseFilter* through, IBaseFilter* to, HRESULT onFault)
{
    try {
        // An exception from a filter ends here as the caller's chosen code, so it does not unwind
        // through the player.
        return builder->RenderStream(nullptr, type, from, through, to);
    } catch (...) {
        return onFault;
    }
}

bool CSplitterPlayer::OwnRendererPlaced() const
{
    if (!m_videoRenderer) return false;
    CLSID id{};
    m_videoRenderer->GetClassID(&id);
    return id == clsid::OwnRendererEvr || id == clsid::OwnRendererVmr;
}

HRESULT CSplitterPlayer::RenderVideoThrough(ICaptureGraphBuilder2* builder, IBaseFilter* upstream, IBaseFilter* decoder)
{
    // The own renderer has a separate path, in which the decoder argument is not used.
    if (UsesOwnRenderer() || OwnRendererPlaced()) return BuildVideoRendererPath(builder, upstream);
    return builder->RenderStream(nullptr, &MEDIATYPE_Video, upstream, decoder, m_videoRenderer.get());
}

void CSplitterPlayer::DropVideoRenderer()
{
    // The graph needs the pointer to remove the filter, so the reset comes second.
    RemoveFilterFromGraph(m_videoRenderer.get());
    m_videoRenderer.reset();
}

HRESULT CSplitterPlayer::LookUp(const GUID& id, ComPtr<IBaseFilter>* out) const
{
    out->reset();
    const HRESULT hr = GetFilterByCLSID(m_graph.get(), id, out->put());
    if (Failed(hr)) return hr;
    // Success without a filter is turned into E_FAIL, so a successful return means that *out is
    // set.
    return *out ? hr : E_FAIL;
}

HRESULT CSplitterPlayer::FindOrAdd(const GUID& id, const char16_t* name, ComPtr<IBaseFilter>* out)
{
    if (Succeeded(LookUp(id, out))) return S_OK;
    const HRESULT hr = AddFilterByClsid(id, name, m_graph.get(), out->put());
    return Succeeded(hr) && !*out ? E_FAIL : hr;
}

HRESULT CSplitterPlayer::AddFileReader(const char16_t* path, IGraphBuilder* graph, IBaseFilter** out)
{
    if (!path || !graph) return E_FAIL;
    // The qualified name calls the CGraphPlayer version directly, even where a derived class
    // overrides AddSourceFilter.
    return CGraphPlayer::AddSourceFilter(path, graph, nullptr, out);
}

int CSplitterPlayer::DvKindOf(IBaseFilter* aviSplitter)
{
    int kind = 0;
    ForEachOutputType(aviSplitter, [&](IPin*, const MediaType& type) {
        // The visitor keeps the scan going to the end, so when both forms are offered the later
        // one wins; 0 means that neither was found.
        if (type.subtype == MEDIASUBTYPE_dvsd && type.majortype == MEDIATYPE_Interleaved) kind = kDvInterleaved;
        if (type.subtype == MEDIASUBTYPE_dvsd && type.majortype == MEDIATYPE_Video) kind = kDvVideo;
        return true;
    });
    return kind;
}

HRESULT CSplitterPlayer::ForEachOutputType(IBaseFilter* filter,
                                           const std::function<bool(IPin* pin, const MediaType& type)>& visit)
{
    ComPtr<IEnumPins> pins;
    if (!filter || Failed(filter->EnumPins(pins.put()))) return E_FAIL;
    for (ComPtr<IPin> pin; pins->Next(1, pin.put(), nullptr) == S_OK;) {
        PIN_DIRECTION direction = PINDIR_INPUT;
        ComPtr<IEnumMediaTypes> types;
        if (Failed(pin->QueryDirection(&direction)) || direction != PINDIR_OUTPUT ||
            Failed(pin->EnumMediaTypes(types.put()))) {
            // An input pin, or one that cannot list its types, is skipped and is not an error.
            continue;
        }
        for (MediaType type; types->Next(1, &type, nullptr) == S_OK;) {
            // A false from the visitor ends the whole walk, not just this pin, and still yields
            // S_OK.
            if (!visit(pin.get(), type)) return S_OK;
        }
    }
    return S_OK;
}

ComPtr<IPin> CSplitterPlayer::OutputPinOfKind(IBaseFilter* filter, StreamKind kind, int n)
{
    if (n < 0) return nullptr;
    const GUID& major = MajorTypeOf(kind);
    ComPtr<IPin> found;
    IPin* last = nullptr;  // a pin counts once, however many of its types carry the kind
    ForEachOutputType(filter, [&](IPin* pin, const MediaType& type) {
        if (type.majortype != major || pin == last) return true;
        last = pin;
        // n counts from 0. With n = 1 and pins V1 (two video types), A (audio) and V2 (video), V1
        // lowers n to 0, its second type is skipped by the test on last, A does not match, and V2
        // is taken.
        if (n-- > 0) return true;
        found = ComPtr<IPin>(pin);
        return false;
    });
    return found;
}

}  // namespace player
