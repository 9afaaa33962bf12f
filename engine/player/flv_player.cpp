/*
 * Builds the FLV part of a DirectShow graph in two steps. AddPreferredDecoders puts in a splitter
 * and the decoders; RenderSource then looks that splitter up, joins the source to it and renders
 * its video and audio streams. Without a splitter in the graph RenderSource fails, so the order
 * matters.
 */
#include "engine/player/flv_player.h"

#include "platform/dshow/media.h"

namespace player {

using namespace dshow;

HRESULT CFlvPlayer::AddPreferredDecoders()
{
    if (!m_graph) return 0;
    IGraphBuilder* graph = m_graph.get();
    m_flvSplitter.reset();
    // Tried only for subType 0; when it is skipped or cannot be added, the other splitter takes
    // its place.
    const bool first = m_info.subType == 0 &&
                       Succeeded(AddFilterByClsid(clsid::FlvSplitterFirst, u"FLV Splitter", graph, m_flvSplitter.put()));
    // The other splitter can position any FLV file.
    if (!first && Succeeded(AddFilterByClsid(clsid::FlvSplitterOther, u"FLV Splitter", graph, m_flvSplitter.put()))) {
        m_info.notSeekable = 0;
    }
    AddFilterByClsid(clsid::VideoDecoder, u"Veltrane Video Decoder", graph, nullptr);
    return Succeeded(AddPostAudioDecoder(nullptr, u"Vel Audio Decoder")) ? 1 : 0;
}

HRESULT CFlvPlayer::RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder)
{
    if (!source || !builder || !m_graph) return E_FAIL;
    ComPtr<IBaseFilter> audioRenderer;
    HRESULT hr = FindOrAddSettingsAudioRenderer(&audioRenderer);
    if (Failed(hr)) return hr;
    ComPtr<IBaseFilter> splitter;
    hr = LookUp(clsid::FlvSplitterFirst, &splitter);
    if (Failed(hr)) hr = LookUp(clsid::FlvSplitterOther, &splitter);
    if (Failed(hr)) return hr;
    hr = builder->RenderStream(nullptr, nullptr, source, nullptr, splitter.get());
    if (Failed(hr)) return hr;

    // A splitter usually exposes its output pins only after parsing its input, so the source is
    // connected first.
    ReadStreamKinds(splitter.get());
    // A fault inside a connection keeps the result as it was.
    if (m_videoFound) {
        hr = Guarded(kVideoFault, [&] { return RenderVideoThrough(builder, splitter.get(), nullptr); }).value_or(hr);
    }
    if (m_audioFound) {
        // The audio result replaces the video one: failed video followed by connected audio
        // returns success.
        hr = Guarded(kAudioFault, [&] {
                 return builder->RenderStream(nullptr, &MEDIATYPE_Audio, splitter.get(), nullptr, audioRenderer.get());
             }).value_or(hr);
    }
    RemoveUnconnectedFilters();
    return hr;
}

}  // namespace player
