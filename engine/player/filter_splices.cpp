// Optional processing filters spliced between the last upstream filter and a renderer once the
// graph is rendered. A splice that cannot be made puts the stream back without the filter.
#include "engine/player/graph_player.h"
#include "engine/player/play_flags.h"

#include "pixelmap/graph_utilities.h"
#include "platform/dshow/media.h"

namespace player {

using namespace dshow;

// Describes one splice: the filter to add, the renderer to put it in front of, and the step that
// follows. `onSuccess` is called without a null check and also runs when the filter was already in
// the graph, so it must not assume a fresh insertion.
struct CGraphPlayer::SpliceRule {
    GUID clsid;
    GUID alternative;  // a second class id that also counts as present, or all zero
    const char16_t* name;
    bool videoRenderer;  // else the audio renderer `audioRenderer`
    GUID audioRenderer;
    const GUID* majorType;  // null: any
    bool firstInputOnly;
    void (*onSuccess)(CGraphPlayer& player, IBaseFilter* filter);
};

// Finds the pin feeding the renderer, breaks that connection and renders again through the new
// filter. The builder is needed only for this last step; without one the splice fails and the old
// connection is restored.
HRESULT CGraphPlayer::Splice(const SpliceRule& rule, ICaptureGraphBuilder2* builder)
{
    if (!m_graph) return E_FAIL;
    ComPtr<IBaseFilter> filter = FindFilter(rule.clsid);
    if (!filter && rule.alternative != GUID{}) filter = FindFilter(rule.alternative);
    if (filter) {
        rule.onSuccess(*this, filter.get());
        return S_OK;
    }
    ComPtr<IBaseFilter> renderer;
    if (rule.videoRenderer) {
        FindVideoRenderer(renderer.put());
    } else {
        renderer = FindFilter(rule.audioRenderer);
    }
    if (!renderer) return E_FAIL;
    HRESULT hr = AddFilterByClsid(rule.clsid, rule.name, m_graph.get(), filter.put());
    if (Failed(hr)) return hr;

    // The renderer's connected input pin and the pin upstream of it.
    ComPtr<IPin> input;
    ComPtr<IPin> upstream;
    int pins = 0;
    GetPinNumber(renderer.get(), &pins);
    // If only the renderer's second input is connected, the loop passes index 0 and stops at index
    // 1; with `firstInputOnly` it gives up after index 0.
    const int tries = rule.firstInputOnly ? 1 : pins;
    for (int i = 0; i < tries && !upstream; ++i) {
        if (Failed(FindPin(renderer.get(), PINDIR_INPUT, i, input.put()))) continue;
        // An unconnected pin does not answer S_OK; the reset keeps `upstream` null so that the
        // search goes on.
        if (input->ConnectedTo(upstream.put()) != S_OK) upstream.reset();
    }
    if (!upstream) return E_FAIL;
    PIN_INFO info;
    upstream->QueryPinInfo(&info);
    // QueryPinInfo returns a counted filter reference. Adopting it takes over that count, so it is
    // released when the method ends.
    ComPtr<IBaseFilter> upstreamFilter = ComPtr<IBaseFilter>::adopt(info.pFilter);
    // Both ends must be disconnected, since disconnecting one pin does not free its peer.
    input->Disconnect();
    upstream->Disconnect();

    try {
        hr = builder ? builder->RenderStream(nullptr, rule.majorType, upstreamFilter.get(), filter.get(), renderer.get())
                     : E_FAIL;
    } catch (...) {
        hr = E_FAIL;  // a fault inside an outside filter
    }
    if (Succeeded(hr)) {
        rule.onSuccess(*this, filter.get());
        return hr;
    }
    // Put the stream back without the filter, which stays in the graph unconnected.
    if (rule.videoRenderer) {
        // The failed render may have connected the upstream pin to something else; it must be free
        // before it can be joined to the renderer again.
        ComPtr<IPin> other;
        if (upstream->ConnectedTo(other.put()) == S_OK) {
            other->Disconnect();
            upstream->Disconnect();
        }
    }
    if (ComPtr<IFilterGraph2> graph2 = m_graph.as<IFilterGraph2>()) {
        // The flag limits the graph to renderers it already holds, so the repair cannot add a
        // second one. The caller still gets the splice's failure code.
        graph2->RenderEx(upstream.get(), AM_RENDEREX_RENDERTOEXISTINGRENDERERS, nullptr);
    }
    return hr;
}

// Applies only to graphs that contain the DV codec. S_FALSE here and in the methods below means
// the splice was not wanted, and it passes a Succeeded test.
HRESULT CGraphPlayer::SpliceDeinterlace(ICaptureGraphBuilder2* builder)
{
    if ((m_playFlags & kFlagNoDeinterlace) || !HasFilter(CLSID_DVVideoCodec)) return S_FALSE;
    static const SpliceRule rule{clsid::Deinterlace, {}, u"Veltrane DeInterlace", true, {}, &MEDIATYPE_Video, false,
                                 [](CGraphPlayer& player, IBaseFilter* filter) {
                                     player.ConfigureFilterOption(filter, 0);
                                 }};
    return Splice(rule, builder);
}

HRESULT CGraphPlayer::SpliceAudioDecoder(ICaptureGraphBuilder2* builder)
{
    if (!(m_playFlags & kFlagAudioDecoder)) return S_FALSE;
    const bool hd = m_playFlags & kFlagHdAudioDecoder;
    // This must name the renderer the graph really uses, or Splice finds none and fails. m_flag31
    // takes precedence over m_flag29.
    const GUID renderer = m_flag31 ? clsid::HdAudioRenderer : m_flag29 ? CLSID_AudioRender : CLSID_DSoundRender;
    // Either decoder form counts as present: if HD is asked for and the plain one is in the graph,
    // that one is used and nothing is added. The rule is built anew on each call because it
    // depends on the flags.
    const SpliceRule rule{hd ? clsid::AudioPostDecoderHd : clsid::AudioPostDecoder,
                          hd ? clsid::AudioPostDecoder : clsid::AudioPostDecoderHd,
                          hd ? u"Veltrane Audio HD Decoder" : u"DVD AudioDecoder",
                          false,
                          renderer,
                          &MEDIATYPE_Audio,
                          true,
                          [](CGraphPlayer& player, IBaseFilter* filter) {
                              player.m_audioEffect = QueryNumbered(filter, iid::AudioEffect);
                              player.m_audioEffectReady = true;
                          }};
    return Splice(rule, builder);
}

HRESULT CGraphPlayer::SpliceVideoEffect(ICaptureGraphBuilder2* builder)
{
    if (!(m_playFlags & kFlagVideoEffect)) return S_FALSE;
    static const SpliceRule rule{clsid::VideoEffect, {}, u"Veltrane Video Effect", true, {}, nullptr, false,
                                 [](CGraphPlayer& player, IBaseFilter* filter) {
                                     player.m_effect = QueryNumbered(filter, iid::VideoEffect);
                                     player.m_effectReady = true;
                                 }};
    return Splice(rule, builder);
}

HRESULT CGraphPlayer::SpliceSnapshotFilter(ICaptureGraphBuilder2* builder)
{
    if (m_info.noVideo || (m_playFlags & kFlagNoSnapshot) || !m_windowedRenderer) return S_FALSE;
    // Nothing is queried from this filter; success only raises the effect-ready flag.
    static const SpliceRule rule{clsid::Snapshot, {}, u"Veltrane Snapshot", true, {}, &MEDIATYPE_Video, false,
                                 [](CGraphPlayer& player, IBaseFilter*) { player.m_effectReady = true; }};
    return Splice(rule, builder);
}

HRESULT CGraphPlayer::SpliceSubtitleFilter(ICaptureGraphBuilder2* builder)
{
    if (!(m_optionFlags & kOptionSubtitle)) return S_FALSE;
    // The empty callback is required, because Splice calls it unconditionally.
    static const SpliceRule rule{clsid::Subtitle, {}, u"Veltrane Subtitle Filter", true, {}, nullptr, false,
                                 [](CGraphPlayer&, IBaseFilter*) {}};
    return Splice(rule, builder);
}

}  // namespace player
