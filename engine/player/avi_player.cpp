/*
 * Turns an AVI source into connected video and audio paths. AddPreferredDecoders puts decoders
 * into the graph, where the later rendering can pick them up. RenderSource then connects the AVI
 * splitter, checks whether it offers DV, and takes the DV path or the ordinary video path. Audio
 * is rendered afterwards from the filter that path leaves as upstream: the DV splitter for
 * interleaved material, otherwise the AVI splitter.
 */
#include "engine/player/avi_player.h"

#include "platform/dshow/media.h"

namespace player {

using namespace dshow;

namespace {

constexpr int kAviType = 256;
// AVI subtypes of the media information (the DV ones are kDvInterleaved and kDvVideo).
constexpr int kMotionJpeg = 4;
constexpr int kMpeg4 = 5;
constexpr int kH264 = 6;

bool IsDv(int subType) { return subType == kDvInterleaved || subType == kDvVideo; }

}  // namespace

// Answers 1 or 0 instead of an HRESULT; 0 also covers a missing graph and a media type other than
// 256.
HRESULT CAviPlayer::AddPreferredDecoders()
{
    if (!m_graph || m_info.mediaType != kAviType) return 0;
    IGraphBuilder* graph = m_graph.get();
    HRESULT last = S_OK;
    const int subType = m_info.subType;
    if (subType == kMotionJpeg) {
        last = AddFilterByClsid(clsid::MjpegDecoder, u"Veltrane MJPG Decompressor", graph, nullptr);
        // The system decoder is added only when the engine's own one cannot be.
        if (Failed(last)) last = AddFilterByClsid(CLSID_MjpegDec, u"MJPEG Decompressor", graph, nullptr);
    } else if (subType == kMpeg4 || subType == kH264) {
        last = AddFilterByClsid(clsid::VideoDecoder, kVideoDecoderName, graph, nullptr);
    }
    last = AddPostAudioDecoder();
    if (m_hwDecoderPreferred) last = AddBroadcomDecoder(nullptr);
    return Succeeded(last) ? 1 : 0;
}

// DV material shows in the types the AVI splitter offers: one interleaved stream, or a video stream.
void CAviPlayer::ReadDvSubtype(IBaseFilter* splitter)
{
    // Zero means no DV kind was recognised and keeps the subtype already recorded.
    if (const int kind = DvKindOf(splitter)) m_info.subType = kind;
}

HRESULT CAviPlayer::RenderDv(ICaptureGraphBuilder2* builder, IBaseFilter* aviSplitter, ComPtr<IBaseFilter>& upstream)
{
    const int resolution = (m_playFlags & 0x2) ? kDvHalfResolution : kDvFullResolution;
    ComPtr<IBaseFilter> codec = AddNamed(CLSID_DVVideoCodec, u"DV Video Codec");
    if (m_info.subType == kDvInterleaved) {
        ComPtr<IBaseFilter> dvSplitter = AddNamed(CLSID_DVSplitter, u"DVAVI Splitter");
        SetDvDecoderResolution(codec.get(), resolution);
        if (!dvSplitter ||
            Failed(GuardedRender(builder, &MEDIATYPE_Interleaved, aviSplitter, nullptr, dvSplitter.get()))) {
            return E_FAIL;
        }
        // The source id and `upstream` change only after the DV splitter has connected.
        // RenderSource relies on this: if `upstream` is still the AVI splitter for interleaved
        // material, the DV splitter was refused.
        m_sourceClsid = CLSID_DVSplitter;
        upstream = dvSplitter;
    } else {
        SetDvDecoderResolution(codec.get(), resolution);
    }
    ReadStreamKinds(upstream.get());
    if (!m_videoFound) return E_FAIL;
    HRESULT hr = E_FAIL;
    try {
        hr = builder->RenderStream(nullptr, &MEDIATYPE_Video, upstream.get(), codec.get(), m_videoRenderer.get());
    } catch (...) {
        return kVideoFault;  // no clean-up after a fault inside a filter
    }
    if (Failed(hr)) {
        // Taking the half-built video path apart frees the upstream pins for the audio render that
        // follows in RenderSource.
        DropVideoRenderer();
        DisconnectOutputPins(upstream.get());
    }
    return hr;
}

HRESULT CAviPlayer::RenderVideo(ICaptureGraphBuilder2* builder, IBaseFilter* aviSplitter)
{
    try {
        if (m_hwDecoderPreferred) {
            if (ComPtr<IBaseFilter> hardware = FindFilter(clsid::HardwareDecoder)) {
                const HRESULT hr = RenderVideoThrough(builder, aviSplitter, hardware.get());
                if (Succeeded(hr)) return hr;
                // Removed before the second attempt, because the graph builder tries filters
                // already in the graph and could choose the failed decoder again.
                RemoveFilterFromGraph(hardware.get());
            }
        }
        return RenderVideoThrough(builder, aviSplitter, nullptr);
    } catch (...) {
        m_lastError = kVideoFault;
        return kVideoFault;
    }
}

HRESULT CAviPlayer::RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder)
{
    if (!source || !builder || !m_graph) return E_FAIL;
    HRESULT result = E_FAIL;
    // 2 and 3. The AVI splitter takes the source.
    ComPtr<IBaseFilter> splitter = AddNamed(CLSID_AviSplitter, u"Avi Splitter");
    if (!splitter) return E_FAIL;
    if (Failed(GuardedRender(builder, nullptr, source, nullptr, splitter.get()))) {
        m_lastError = kCannotRender;
        return E_FAIL;
    }
    m_sourceClsid = CLSID_AviSplitter;
    // 4 to 6. DV material, or the video the splitter gives.
    ReadDvSubtype(splitter.get());
    ComPtr<IBaseFilter> upstream = splitter;
    if (IsDv(m_info.subType)) {
        const HRESULT dv = RenderDv(builder, splitter.get(), upstream);
        if (m_info.subType == kDvInterleaved && upstream == splitter) return E_FAIL;  // the DV splitter refused
        // A failed DV video render does not end the method: audio and the remaining source pins
        // are still tried, and one of them succeeding is enough for S_OK.
        if (Succeeded(dv)) result = S_OK;
    } else {
        ReadStreamKinds(splitter.get());
        if (m_videoFound && Succeeded(RenderVideo(builder, splitter.get()))) result = S_OK;
    }
    // 7. Audio of the upstream filter.
    if (m_audioFound) {
        ComPtr<IBaseFilter> renderer = AddSettingsAudioRenderer();
        if (Succeeded(GuardedRender(builder, &MEDIATYPE_Audio, upstream.get(), nullptr, renderer.get(), kAudioFault))) {
            result = S_OK;
        }
    }
    // 8. Whatever else the source offers.
    if (Succeeded(RenderFreeOutputPins(m_graph.get(), source))) result = S_OK;
    return result;
}

}  // namespace player
