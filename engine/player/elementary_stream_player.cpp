/*
 * Plays raw H.264 and VC-1 streams by parsing them with a demultiplexer and rendering what comes
 * out. AddPreferredDecoders has to run first, because RenderSource does not add a splitter: it
 * searches the graph for one and refuses the stream when none is there. Video and audio are then
 * rendered independently, and faults raised inside filters are turned into codes in m_lastError.
 */
#include "engine/player/elementary_stream_player.h"

#include "engine/player/decoder_placement.h"
#include "platform/dshow/media.h"

namespace player {
namespace {

using namespace dshow;

bool IsElementaryStream(int mediaType) { return mediaType == 267 || mediaType == 268; }

}  // namespace

HRESULT CElementaryStreamPlayer::AddPreferredDecoders()
{
    if (!m_graph) return 0;
    // Other media types answer 1 with nothing placed; RenderSource is where they are refused.
    if (!IsElementaryStream(m_info.mediaType)) return 1;
    AddFilterByClsid(clsid::TsDemultiplexer, u"Veltrane Mpeg Demux", m_graph.get(), nullptr);
    if (m_hwDecoderPreferred) AddBroadcomDecoder(nullptr);
    PlaceVideoDecoder(*this, m_playFlags);
    PlaceAudioDecoders(*this, m_flag23, m_playFlags, false);
    return 1;
}

bool CElementaryStreamPlayer::RenderVideo(ICaptureGraphBuilder2* builder, IBaseFilter* splitter)
{
    const GUID* video = &MEDIATYPE_Video;
    try {
        if (m_hwDecoderPreferred) {
            // A hardware decoder that does not connect stays in the graph; the ordinary path follows.
            if (ComPtr<IBaseFilter> hardware = FindFilter(clsid::HardwareDecoder)) {
                // With its own renderer the player builds the path itself; otherwise the builder
                // is told to go through the hardware decoder.
                const HRESULT hr = UsesOwnRenderer() ? BuildVideoRendererPath(builder, splitter)
                                                     : builder->RenderStream(nullptr, video, splitter, hardware.get(),
                                                                             m_videoRenderer.get());
                if (Succeeded(hr)) return true;
            }
        }
        const HRESULT hr = UsesOwnRenderer()
                               ? BuildVideoRendererPath(builder, splitter)
                               : builder->RenderStream(nullptr, video, splitter, nullptr, m_videoRenderer.get());
        return Succeeded(hr);
    } catch (...) {
        // A fault in the hardware attempt also ends here, so the ordinary path is tried only after
        // a plain failure, not after an exception.
        m_lastError = kVideoFault;
        return false;
    }
}

HRESULT CElementaryStreamPlayer::RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder)
{
    const int type = m_info.mediaType;
    if (!source || !builder || !m_graph || !IsElementaryStream(type)) return E_FAIL;
    // The demultiplexer parses both kinds; a raw H.264 stream may be split by the MP4 file source.
    ComPtr<IBaseFilter> splitter = FindFilter(clsid::TsDemultiplexer);
    if (splitter) {
        m_sourceClsid = clsid::TsDemultiplexer;
    } else if (type == 267 && (splitter = FindFilter(clsid::Mp4Source))) {
        // Reached only for type 267 without a demultiplexer; the assignment inside the condition
        // has already filled `splitter`.
        m_sourceClsid = clsid::Mp4Source;
    }
    if (!splitter) {
        m_lastError = type == 267 ? kNoH264Splitter : kNoVc1Splitter;
        return E_FAIL;
    }
    try {
        // The source has to be connected first, since the splitter's output pins are what the
        // stream check below looks at.
        if (Failed(builder->RenderStream(nullptr, nullptr, source, nullptr, splitter.get()))) {
            m_lastError = kCannotRender;
            return E_FAIL;
        }
    } catch (...) {
        m_lastError = kVideoFault;
        return E_FAIL;
    }
    ReadStreamKinds(splitter.get());
    const bool videoRendered = m_videoFound && RenderVideo(builder, splitter.get());
    bool audioRendered = false;
    if (m_audioFound) {
        ComPtr<IBaseFilter> renderer = AddSettingsAudioRenderer();
        const HRESULT hr = GuardedRender(builder, &MEDIATYPE_Audio, splitter.get(), nullptr, renderer.get(), kAudioFault);
        // GuardedRender hands back the fault code it was given, which separates a fault from an
        // ordinary refusal; only the fault is recorded.
        if (hr == kAudioFault) m_lastError = kAudioFault;
        audioRendered = Succeeded(hr);
    }
    // One rendered stream is enough: a file whose video fails still plays its sound.
    return videoRendered || audioRendered ? S_OK : E_FAIL;
}

}  // namespace player
