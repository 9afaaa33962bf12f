/*
 * Builds a playback graph for RealMedia in two steps: AddPreferredDecoders puts the decoders and
 * then the splitter into the graph, and RenderSource looks that splitter up, feeds it the source
 * and renders its streams. One rendered stream is enough for success, so a file whose sound or
 * picture fails can still play the other.
 */
#include "engine/player/realmedia_player.h"

#include "engine/media_library_binding.h"
#include "platform/dshow/media.h"

namespace player {

using namespace dshow;

// The results 1 and 0 are plain flags; neither is a COM failure code, so a Succeeded test cannot
// tell them apart.
HRESULT CRealMediaPlayer::AddPreferredDecoders()
{
    if (!m_graph) return 0;
    if (Failed(AddFilterByClsid(clsid::RmVideoDecoder, u"RM Video Decoder", m_graph.get(), nullptr))) return 0;
    ComPtr<IBaseFilter> audioDecoder;
    if (Failed(AddFilterByClsid(clsid::RmAudioDecoder, u"RM Audio Decoder", m_graph.get(), audioDecoder.put()))) {
        return 0;
    }
    if (audioDecoder && (m_playFlags & (1u << 28)) && RealPlayerVersionPasses()) {
        std::uint8_t on = 1;
        QueryAndCall(audioDecoder.get(), iid::RmAudioOptions, 0, 1, &on);
    }
    audioDecoder.reset();
    return Succeeded(AddFilterByClsid(clsid::RmSplitter, u"RM Splitter", m_graph.get(), nullptr)) ? 1 : 0;
}

HRESULT CRealMediaPlayer::RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder)
{
    HRESULT result = E_FAIL;
    ComPtr<IBaseFilter> splitter = FindFilter(clsid::RmSplitter);
    if (!splitter) {
        m_lastError = kRealMediaSplitterMissing;
        return E_FAIL;
    }
    if (Failed(builder->RenderStream(nullptr, nullptr, source, nullptr, splitter.get()))) {
        m_lastError = kCannotRender;
        return result;
    }
    int audio = 0;
    int video = 0;
    // Asked only after the source is connected, since a splitter commonly has its output pins only
    // once it has read its input.
    GetFilterStreamKinds(splitter.get(), &audio, &video);
    m_audioFound = audio;
    m_videoFound = video;

    if (video) {
        const HRESULT rendered = UsesOwnRenderer()
                                     ? BuildVideoRendererPath(builder, splitter.get())
                                     : builder->RenderStream(nullptr, &MEDIATYPE_Video, splitter.get(), nullptr,
                                                             m_videoRenderer.get());
        if (Succeeded(rendered)) result = S_OK;
    }
    if (audio) {
        ComPtr<IBaseFilter> renderer = AddSettingsAudioRenderer();
        if (Succeeded(builder->RenderStream(nullptr, &MEDIATYPE_Audio, splitter.get(), nullptr, renderer.get()))) {
            result = S_OK;
        }
    }
    return result;
}

}  // namespace player
