/*
 * Sets up and renders playback of TM files. AddPreferredDecoders puts the splitter and the
 * decoders into the graph; RenderSource then connects the source to the splitter, has
 * CountTmStreams tally audio and video streams and passes that result to RenderStreamsInUse.
 */
#include "engine/player/tm_player.h"

namespace player {

using namespace dshow;

HRESULT CTmPlayer::AddPreferredDecoders()
{
    if (!m_graph) return 0;
    IGraphBuilder* graph = m_graph.get();
    m_splitter.reset();
    const HRESULT hr = AddFilterByClsid(clsid::TmSplitter, u"TM Splitter", graph, m_splitter.put());
    AddFilterByClsid(clsid::VideoDecoder, u"Veltrane Video Decoder", graph, nullptr);
    AddPostAudioDecoder(nullptr, u"Veltrane ZVAudio Decoder");
    AddFilterByClsid(clsid::VorbisDecoder, u"Ogg Splitter", graph, nullptr);
    // The splitter alone decides the result. Both 1 and 0 are success codes to Succeeded(), so a
    // caller has to compare the value itself.
    return Succeeded(hr) ? 1 : 0;
}

HRESULT CTmPlayer::CountTmStreams(IBaseFilter* splitter)
{
    if (!splitter || !m_graph) return E_FAIL;
    m_tmStreams.reset();
    const HRESULT hr = splitter->QueryInterface(ITmStreams::iid, m_tmStreams.putVoid());
    if (Failed(hr)) return hr;
    m_streamCount = m_tmStreams->StreamCount();
    for (std::uint32_t i = 0; i < m_streamCount; ++i) {
        TmStreamDescriptor descriptor;
        // A stream without a descriptor still counts in m_streamCount but in neither kind.
        if (!m_tmStreams->GetStreamDescriptor(i, &descriptor)) continue;
        const BYTE kind = descriptor.bytes[2];
        if (kind == 1) ++m_videoCount;
        if (kind == 2) ++m_audioCount;
    }
    return hr;
}

HRESULT CTmPlayer::RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder)
{
    ComPtr<IBaseFilter> splitter;
    HRESULT hr = ConnectSplitter(source, builder, clsid::TmSplitter, &splitter);
    if (Failed(hr)) return hr;
    hr = CountTmStreams(splitter.get());
    if (Failed(hr)) return hr;
    return RenderStreamsInUse(hr);
}

}  // namespace player
