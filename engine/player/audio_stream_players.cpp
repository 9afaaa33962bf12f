/*
 * Builds the playback chains for FLAC and DTS files. A FLAC file is loaded into its source filter,
 * which is then rendered to the audio renderer chosen by the settings, while DTS audio passes
 * through a parser and the HD decoder on its way there. GetAudioEffectHD looks the decoder up in
 * the graph by class id, so it depends on the DTS RenderSource having added it.
 */
#include "engine/player/audio_stream_players.h"

#include "pixelmap/graph_utilities.h"
#include "platform/dshow/media.h"

namespace player {

using namespace dshow;

HRESULT CFlacPlayer::AddSourceFilter(const char16_t* path, IGraphBuilder* graph, const GUID*, IBaseFilter** out)
{
    if (!path || !graph || !out) return E_FAIL;
    ComPtr<IBaseFilter> source;
    HRESULT hr = AddFilterByClsid(clsid::FlacSource, u"Source", graph, source.put());
    if (Failed(hr)) return hr;
    const ComPtr<IFileSourceFilter> file = source.as<IFileSourceFilter>();
    hr = file ? file->Load(path, nullptr) : E_NOINTERFACE;
    // Ownership passes to the caller only after a successful load; on failure `*out` is left
    // unwritten.
    if (Succeeded(hr)) *out = source.detach();
    return hr;
}

HRESULT CFlacPlayer::RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder)
{
    if (!source || !builder || !m_graph) return E_FAIL;
    ComPtr<IBaseFilter> audioRenderer;
    const HRESULT hr = FindOrAddSettingsAudioRenderer(&audioRenderer);
    if (Failed(hr)) return hr;
    return builder->RenderStream(nullptr, nullptr, source, nullptr, audioRenderer.get());
}

HRESULT CDtsPlayer::RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder)
{
    if (!source || !builder || !m_graph) return E_FAIL;
    ComPtr<IBaseFilter> parser;
    if (Failed(AddFilterByClsid(clsid::DtsParser, u"DTS Parse", m_graph.get(), parser.put())) || !parser) return E_FAIL;
    builder->RenderStream(nullptr, nullptr, source, nullptr, parser.get());
    ComPtr<IBaseFilter> decoder;
    if (Failed(AddFilterByClsid(clsid::AudioPostDecoderHd, u"Audio Decoder HD", m_graph.get(), decoder.put())) ||
        !decoder) {
        return E_FAIL;
    }
    ComPtr<IBaseFilter> audioRenderer;
    const HRESULT hr = FindOrAddSettingsAudioRenderer(&audioRenderer);
    if (Failed(hr)) return hr;
    // Rendering starts from the parser's audio output, so the decoder and renderer attach behind
    // the parser instead of directly to the source.
    return builder->RenderStream(nullptr, &MEDIATYPE_Audio, parser.get(), decoder.get(), audioRenderer.get());
}

HRESULT CDtsPlayer::GetAudioEffectHD(Word out)
{
    if (!m_graph) return E_FAIL;
    return GetFilterByCLSID(m_graph.get(), clsid::AudioPostDecoderHd, reinterpret_cast<IBaseFilter**>(out));
}

}  // namespace player
