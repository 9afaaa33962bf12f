/*
 * Sets up decoders by subtype, connects video and audio from an upstream filter to the renderers,
 * and controls rate and position through the MP4 source where it is in the graph.
 * AddPreferredDecoders has to run before RenderSource, because RenderVideo looks up the hardware
 * and video decoders that are already in the graph. Rendering works through a chain of fallbacks,
 * which the strict flags cut short. Rate and position requests that the MP4 source does not accept
 * go to CGraphPlayer.
 */
#include "engine/player/mp4_player.h"

#include "engine/player/decoder_placement.h"
#include "platform/dshow/media.h"

#include <cmath>

namespace player {
namespace {

using namespace dshow;

namespace mp4 {
constexpr GUID AlternativeSplitter = Guid("61F47056-E400-43D3-AF1E-AB7DFFD4C4AD");
constexpr GUID H263Decoder = Guid("D5F9370C-E232-464F-BE29-A885B124809F");
constexpr GUID SlowMotionSwitch = Guid("02958076-82F7-499A-9669-6D180D6B87F7");
}  // namespace mp4

// Ids of the MP4 source's parameters.
constexpr unsigned kParamRate = 2;
constexpr unsigned kParamPosition = 4;
constexpr unsigned kParamSlowMotion = 8;
constexpr std::int64_t kUnitsPerMs = 10000;

// The MP4 source's parameters are read and written through its typed splitter interface.
HRESULT SetSourceParameter(IUnknown* source, DWORD id, const void* value)
{
    const ComPtr<ISplitterParameters> parameters = QueryAs<ISplitterParameters>(source);
    return parameters ? parameters->SetParameter(id, value) : win::E_NOINTERFACE;
}

HRESULT GetSourceParameter(IUnknown* source, DWORD id, void* value)
{
    const ComPtr<ISplitterParameters> parameters = QueryAs<ISplitterParameters>(source);
    return parameters ? parameters->GetParameter(id, value) : win::E_NOINTERFACE;
}

}  // namespace

void CMp4Player::AddVideoDecoder()
{
    ComPtr<IBaseFilter> decoder;
    if (Succeeded(AddFilterByClsid(clsid::VideoDecoder, u"Veltrane Video Decoder", m_graph.get(), decoder.put())) &&
        decoder) {
        // The masked flag is passed unshifted, so the option value is 0 or 2048, not 0 or 1.
        SetDecoderOption(decoder.get(), int(m_playFlags & 0x800));
    }
}

void CMp4Player::AddMp3Decoder()
{
    PlaceMp3Decoder(*this, u"MP3 Audio Decoder");
}

// The results of the additions are dropped: 1 means there was a graph, not that the decoders were
// added. Both 0 and 1 are success codes to an HRESULT test, so a caller has to compare the value
// itself. A subtype outside 200 to 204 gets only the audio post decoder.
HRESULT CMp4Player::AddPreferredDecoders()
{
    if (!m_graph) return 0;
    IGraphBuilder* graph = m_graph.get();
    const auto add = [&](const GUID& id, const char16_t* name) { AddFilterByClsid(id, name, graph, nullptr); };
    const int subType = m_info.subType;
    if (subType == 201) add(clsid::QcpDecoder, u"QCP Audio Decoder");  // then everything of subtype 200
    if (subType == 200 || subType == 201 || subType == 204) {
        add(clsid::AmrDecoder, u"AMR Audio Decoder");
        add(clsid::QcpDecoder, u"QCP Audio Decoder");
        AddMp3Decoder();
        add(mp4::H263Decoder, u"H263 Video Decoder");
        if (m_hwDecoderPreferred) AddBroadcomDecoder(nullptr);
        AddVideoDecoder();
        add(clsid::MjpegDecoder, u"Veltrane MJPG Decoder");
    } else if (subType == 203) {
        add(clsid::TsDemultiplexer, u"Veltrane Mpeg Demux");
        if (m_hwDecoderPreferred) AddBroadcomDecoder(nullptr);
        AddVideoDecoder();
    } else if (subType == 202) {
        AddVideoDecoder();
        add(mp4::H263Decoder, u"H263 Video Decoder");
        add(clsid::QcpDecoder, u"QCP Audio Decoder");
        add(clsid::AmrDecoder, u"AMR Audio Decoder");
        AddMp3Decoder();
    }
    if (m_flag23) {
        add(clsid::AudioPostDecoderHd, u"Veltrane Audio HD Decoder");
    } else {
        add(clsid::AudioPostDecoder, u"Vel Audio Decoder");
    }
    return 1;
}

// Tries the hardware decoder, then the player's own renderer path, then the software decoder, and
// last a connection where the graph builder picks the decoder. The first two stages return early
// when they apply, so their order sets the preference.
HRESULT CMp4Player::RenderVideo(ICaptureGraphBuilder2* builder, IBaseFilter* upstream)
{
    const GUID* video = &MEDIATYPE_Video;
    if (m_hwDecoderPreferred) {
        if (ComPtr<IBaseFilter> hardware = FindFilter(clsid::HardwareDecoder)) {
            const HRESULT hr = UsesOwnRenderer() ? BuildVideoRendererPath(builder, upstream)
                                                 : builder->RenderStream(nullptr, video, upstream, hardware.get(),
                                                                         m_videoRenderer.get());
            if (Succeeded(hr)) return hr;
            // The failed hardware decoder has to leave the graph, since automatic connection tries
            // filters already present and could pick it again in the attempts below.
            RemoveFilterFromGraph(hardware.get());
        }
    }
    if (UsesOwnRenderer()) return BuildVideoRendererPath(builder, upstream);
    ComPtr<IBaseFilter> decoder = FindFilter(clsid::VideoDecoder);
    if (!decoder) return builder->RenderStream(nullptr, video, upstream, nullptr, m_videoRenderer.get());
    // The switch is set before the decoder is connected, and its result is ignored, so a decoder
    // without this interface still plays.
    if (m_slowMotionCode != 0) QueryAndCall(decoder.get(), mp4::SlowMotionSwitch, 3, 1);
    // The connection is made in two halves to force this decoder into the path. If the first half
    // fails, the builder chooses freely below; if the second half fails, that failure is returned
    // with no further attempt.
    if (Succeeded(builder->RenderStream(nullptr, video, upstream, nullptr, decoder.get()))) {
        return builder->RenderStream(nullptr, video, decoder.get(), nullptr, m_videoRenderer.get());
    }
    return builder->RenderStream(nullptr, video, upstream, nullptr, m_videoRenderer.get());
}

HRESULT CMp4Player::RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder)
{
    const int subType = m_info.subType;
    // Strict means a failed stream fails the whole file. With only m_failMovFallback set, subtype
    // 204 is strict and subtype 200 is not.
    const bool strict = m_failMp4Fallback || (m_failMovFallback && subType == 204);
    HRESULT hr = E_FAIL;

    // 1. The audio renderer, added without looking for one in the graph.
    ComPtr<IBaseFilter> audioRenderer = AddSettingsAudioRenderer();
    // 2 and 3. The upstream filter: the MP4 source, an alternative splitter, or the source itself.
    ComPtr<IBaseFilter> upstream = FindFilter(clsid::Mp4Source);
    if (!upstream) {
        // Subtype 204 has no substitute for the MP4 source, so it fails here whatever the flags
        // say.
        if (subType == 204) return E_FAIL;
        // With m_failMp4Fallback set the alternative splitter is skipped and the source itself
        // becomes the upstream filter below.
        if (!m_failMp4Fallback) {
            ComPtr<IBaseFilter> splitter;
            AddFilterByClsid(mp4::AlternativeSplitter, u"Klite mp4 splitter", m_graph.get(), splitter.put());
            // Null category and media type let the builder connect the source to the splitter by
            // whatever output fits.
            if (!splitter || Failed(builder->RenderStream(nullptr, nullptr, source, nullptr, splitter.get()))) {
                return E_FAIL;
            }
            upstream = splitter;
        }
    }
    if (!upstream) upstream = ComPtr<IBaseFilter>(source);
    // 4 and 5. The streams; a slow-motion clip plays without sound.
    int audio = 0;
    int video = 0;
    GetFilterStreamKinds(upstream.get(), &audio, &video);
    m_audioFound = audio;
    m_videoFound = video;
    if (m_slowMotion) {
        std::uint32_t factor = 8;
        SetSourceParameter(upstream.get(), kParamSlowMotion, &factor);
        // Clearing the flag makes the audio step below skip the stream, although the audio
        // renderer has already been added.
        m_audioFound = false;
    }
    // 6. Video.
    bool rendered = false;
    if (m_videoFound) {
        try {
            if (Succeeded(RenderVideo(builder, upstream.get()))) {
                hr = S_OK;
                rendered = true;
            } else if (strict) {
                // A strict video failure ends the method before audio is tried. An exception does
                // not: it only records m_lastError, and audio can still make the result S_OK.
                return E_FAIL;
            }
        } catch (...) {
            m_lastError = static_cast<HRESULT>(0x8F001401u);
        }
    }
    // 7. Audio.
    if (m_audioFound) {
        try {
            if (Succeeded(builder->RenderStream(nullptr, &MEDIATYPE_Audio, upstream.get(), nullptr,
                                                audioRenderer.get()))) {
                hr = S_OK;
                rendered = true;
            } else if (strict) {
                // This overrides a video success: if video rendered and strict audio fails,
                // rendered is true but hr is E_FAIL, so the file fails. Without strict, hr stays
                // S_OK and the file plays silently.
                hr = E_FAIL;
            }
        } catch (...) {
            m_lastError = static_cast<HRESULT>(0x8F001402u);
        }
    }
    // 8. S_OK when either stream was rendered.
    return rendered && Succeeded(hr) ? S_OK : E_FAIL;
}

int CMp4Player::SetPlaySpeed(double rate)
{
    if (!(rate >= -100.0 && rate <= 100.0) || !m_graph) return 0;
    if (std::fabs(m_rate - rate) < 0.0001) return 1;
    // Zero becomes normal speed before either path sees it, so CGraphPlayer also receives 1.0.
    if (std::fabs(rate) < 0.0001) rate = 1.0;
    if (ComPtr<IBaseFilter> source = FindFilter(clsid::Mp4Source)) {
        if (Succeeded(SetSourceParameter(source.get(), kParamRate, &rate))) {
            // The rate is stored only after the source took it; otherwise the comparison above
            // would answer 1 for a rate that is not in effect.
            m_rate = rate;
            return 1;
        }
    }
    // When the MP4 source takes no rate of its own, the graph carries it as for any other file; for the
    // AVC-branded subtype the demultiplexer's position interface is kept for trick play.
    if (m_info.subType == 203 && (m_playFlags & 1)) {
        if (ComPtr<IBaseFilter> demux = FindFilter(clsid::TsDemultiplexer)) {
            m_splitterPosition[2] = QueryNumbered(demux.get(), iid::DemuxPosition);
        }
    }
    return CGraphPlayer::SetPlaySpeed(rate);
}

int CMp4Player::PlayGetCurrPosition()
{
    if (!m_graph || !m_seeking) return 0;
    if (ComPtr<IBaseFilter> source = FindFilter(clsid::Mp4Source)) {
        std::int64_t position = 0;
        // Only an exact S_OK counts, so another success code also goes to the graph's position. A
        // reading of 25,000,000 units gives 2500 ms.
        if (GetSourceParameter(source.get(), kParamPosition, &position) == S_OK) {
            m_position = std::uint32_t(position / kUnitsPerMs);
            return int(m_position);
        }
    }
    return CGraphPlayer::PlayGetCurrPosition();
}

}  // namespace player
