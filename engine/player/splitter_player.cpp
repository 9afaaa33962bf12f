#include "engine/player/splitter_player.h"

#include "platform/dshow/media.h"

namespace player {

using namespace dshow;

ComPtr<IBaseFilter> CSplitterPlayer::AddNamed(const GUID& clsid, const char16_t* name)
{
    ComPtr<IBaseFilter> filter;
    if (Failed(AddFilterByClsid(clsid, name, m_graph.get(), filter.put()))) return nullptr;
    return filter;
}

ComPtr<IBaseFilter> CSplitterPlayer::AddSettingsAudioRenderer()
{
    if (m_flag31) return AddNamed(clsid::HdAudioRenderer, u"Veltrane Audio Render");
    if (m_flag29) return AddNamed(CLSID_AudioRender, u"WaveOut Audio Render");
    return AddNamed(CLSID_DSoundRender, u"Audio Render");
}

HRESULT CSplitterPlayer::AddPostAudioDecoder(IBaseFilter** out)
{
    if (m_flag23) return AddFilterByClsid(clsid::AudioPostDecoderHd, kHdAudioDecoderName, m_graph.get(), out);
    return AddFilterByClsid(clsid::AudioPostDecoder, kAudioDecoderName, m_graph.get(), out);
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
        return builder->RenderStream(nullptr, type, from, through, to);
    } catch (...) {
        return onFault;
    }
}

HRESULT CSplitterPlayer::RenderVideoThrough(ICaptureGraphBuilder2* builder, IBaseFilter* upstream, IBaseFilter* decoder)
{
    if (UsesOwnRenderer()) return BuildVideoRendererPath(builder, upstream);
    return builder->RenderStream(nullptr, &MEDIATYPE_Video, upstream, decoder, m_videoRenderer.get());
}

void CSplitterPlayer::DropVideoRenderer()
{
    RemoveFilterFromGraph(m_videoRenderer.get());
    m_videoRenderer.reset();
}

}  // namespace player
