/*
 * Renders plain audio files through a DirectShow graph: the media type decides which filters are
 * placed, and the source is then connected to the chosen renderer. RenderSource gets the renderer
 * first, lets PlaceFormatFilters fill in a splitter and an effect filter, and picks one of four
 * connections by what it got back. The media type, sub type and effect flag steer both steps,
 * while m_sourceClsid records the splitter in use. For sub type 300, PlaceFormatFilters only looks
 * the demultiplexer up, so AddPreferredDecoders or another step must have put it in the graph
 * before.
 */
#include "engine/player/audio_file_player.h"

#include "engine/player/decoder_placement.h"
#include "platform/dshow/media.h"

namespace player {
namespace {

using namespace dshow;

namespace audio {
constexpr GUID Mpeg1Splitter = Guid("336475D0-942A-11CE-A870-00AA002FEAB5");
}  // namespace audio

}  // namespace

// m_audioEffect keeps the masked flag bit itself, so it must be tested for nonzero, not compared
// with 1.
CAudioFilePlayer::CAudioFilePlayer(const PLAY_REQUEST* request, HRESULT* result)
    : CSplitterPlayer(request, result), m_audioEffect(m_playFlags & kFlagAudioEffectHd)
{
}

HRESULT CAudioFilePlayer::GetAudioEffectHD(Word out)
{
    if (!m_graph) return E_FAIL;
    auto** filter = reinterpret_cast<IBaseFilter**>(out);
    if (!filter) return E_POINTER;
    ComPtr<IBaseFilter> effect = FindFilter(clsid::AudioEffectHd);
    // On failure `*out` stays untouched; on success detach() passes the reference on, and the
    // caller has to release it.
    if (!effect) return E_FAIL;
    *filter = effect.detach();
    return S_OK;
}

HRESULT CAudioFilePlayer::AddPreferredDecoders()
{
    if (m_info.mediaType != 4 || m_info.subType != 300) return E_FAIL;
    return AddFilterByClsid(clsid::TsDemultiplexer, u"Veltrane Mpeg Demux", m_graph.get(), nullptr);
}

ComPtr<IBaseFilter> CAudioFilePlayer::AddEffect()
{
    ComPtr<IBaseFilter> effect;
    AddFilterByClsid(clsid::AudioEffectHd, u"Audio Effect HD", m_graph.get(), effect.put());
    return effect;
}

HRESULT CAudioFilePlayer::PlaceFormatFilters(IBaseFilter* source, ICaptureGraphBuilder2* builder,
                                             ComPtr<IBaseFilter>* splitter, ComPtr<IBaseFilter>* effect)
{
    IGraphBuilder* graph = m_graph.get();
    switch (m_info.mediaType) {
    case 1:  // WAV
        if (m_audioEffect) *effect = AddEffect();
        // No pointer is kept: RenderStream tries filters already in the graph when it connects
        // pins, so adding the parser is enough.
        AddFilterByClsid(CLSID_WAVEParser, u"WAVE Parser", graph, nullptr);
        break;
    case 6:  // AIFF and AU never take the post-processing filter
        AddFilterByClsid(CLSID_WAVEParser, u"WAVE Parser", graph, nullptr);
        break;
    case 2:  // MPEG audio
        // An ASF splitter already in the graph wins; only without it are the MP3 decoder and the
        // MPEG-1 splitter added.
        if ((*splitter = FindFilter(clsid::WmvAsfSplitter))) {
            m_sourceClsid = clsid::WmvAsfSplitter;
        } else {
            PlaceMp3Decoder(*this, u"MPEG Layer-3 Decoder");
            AddFilterByClsid(audio::Mpeg1Splitter, u"MPEG1 audio Splitter", graph, splitter->put());
            m_sourceClsid = audio::Mpeg1Splitter;
        }
        if (m_audioEffect) *effect = AddEffect();
        break;
    case 4:  // AAC, AMR, QCP and audio-only MP4
        if (m_info.subType == 200) {
            *splitter = FindFilter(clsid::Mp4Source);
        } else if (m_info.subType == 300) {
            if (ComPtr<IBaseFilter> demux = FindFilter(clsid::TsDemultiplexer)) {
                m_sourceClsid = clsid::TsDemultiplexer;
                // The demultiplexer is connected to the source here, ahead of the decoders. If
                // that fails it leaves the graph again and m_sourceClsid is cleared, so no trace
                // of the failed choice remains, and RenderSource stops with this error.
                const HRESULT hr = builder->RenderStream(nullptr, nullptr, source, nullptr, demux.get());
                if (Failed(hr)) {
                    RemoveFilterFromGraph(demux.get());
                    m_sourceClsid = GUID{};
                    return hr;
                }
                *splitter = demux;
            }
        }
        AddFilterByClsid(clsid::AmrDecoder, u"AMR audio decoder", graph, nullptr);
        AddPostAudioDecoder(nullptr, u"Vel Audio Decoder");
        if (m_audioEffect) *effect = AddEffect();
        AddFilterByClsid(clsid::QcpDecoder, u"QCP audio decoder", graph, nullptr);
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CAudioFilePlayer::RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder)
{
    if (!source || !builder || !m_graph) return E_FAIL;
    // The audio renderer of the settings, the one already in the graph when there is one.
    ComPtr<IBaseFilter> renderer;
    if (Failed(FindOrAddSettingsAudioRenderer(&renderer))) return E_FAIL;
    // Set before any connection is tried, so both keep these values even when rendering fails.
    m_audioFound = true;
    m_videoFound = false;

    ComPtr<IBaseFilter> splitter;
    ComPtr<IBaseFilter> effect;
    HRESULT hr = PlaceFormatFilters(source, builder, &splitter, &effect);
    if (Failed(hr)) return hr;

    return Guarded(kAudioFault, [&] {
        const GUID* audio = &MEDIATYPE_Audio;
        // MPEG audio with the flag set goes source to splitter, then splitter to effect to
        // renderer; WAV has no splitter and takes the next branch.
        if (m_audioEffect && splitter) {
            builder->RenderStream(nullptr, nullptr, source, nullptr, splitter.get());
            hr = builder->RenderStream(nullptr, audio, splitter.get(), effect.get(), renderer.get());
        } else if (m_audioEffect) {
            // AIFF and AU arrive here with an empty `effect` when the flag is set; RenderStream
            // takes a null middle filter as none and connects straight to the renderer.
            hr = builder->RenderStream(nullptr, nullptr, source, effect.get(), renderer.get());
        } else if (splitter) {
            // Sub type 200 skips this link and renders from the MP4 filter directly. The result is
            // dropped, since the next call decides the outcome.
            if (m_info.subType != 200) builder->RenderStream(nullptr, nullptr, source, nullptr, splitter.get());
            hr = builder->RenderStream(nullptr, audio, splitter.get(), nullptr, renderer.get());
        } else {
            // No splitter of our choosing: the source is rendered to the chosen renderer through
            // the parser and decoders already placed.
            hr = builder->RenderStream(nullptr, nullptr, source, nullptr, renderer.get());
        }
        return hr;
    }).value_or(E_FAIL);
}

}  // namespace player
