/*
 * Adds Windows Media decoders to a DirectShow graph and connects a source to its renderers.
 * RenderSource picks the filter to render from, hands video to RenderVideo, then renders audio and
 * the remaining output pins; success in one of these stages is enough for S_OK. Decoders are
 * handed over through the graph itself: RenderVideo looks them up by CLSID, so one must already be
 * there to be tried by name. AddPreferredDecoders chooses by m_info.mediaType, which RenderSource
 * rewrites.
 */
#include "engine/player/windows_media_player.h"

#include "platform/dshow/media.h"

namespace player {

using namespace dshow;

namespace {

namespace wm {
constexpr GUID VideoDmo = Guid("7E1ADFE8-548D-4588-BC69-4DB0898C946D");
constexpr GUID AudioDmo = Guid("E9CE8D3F-5CC0-4497-857F-3F26381BD619");
}  // namespace wm

constexpr int kWindowsMediaAudio = 3;
constexpr int kWindowsMediaVideo = 258;

}  // namespace

// Returns 0 without a graph and 1 otherwise, even when a filter could not be added; both are
// success codes, so Succeeded cannot tell them apart.
HRESULT CWindowsMediaPlayer::AddPreferredDecoders()
{
    if (!m_graph) return 0;
    IGraphBuilder* graph = m_graph.get();
    if (m_info.mediaType == kWindowsMediaAudio) {
        AddFilterByClsid(wm::AudioDmo, u"WMFVideo Audio DMO", graph, nullptr);
    } else if (m_info.mediaType == kWindowsMediaVideo) {
        if (m_hwDecoderPreferred) AddBroadcomDecoder(nullptr);
        if (!HasFilter(clsid::WmvAsfSplitter)) {
            AddFilterByClsid(wm::VideoDmo, u"WMFVideo Decoder DMO", graph, nullptr);
            AddFilterByClsid(wm::AudioDmo, u"WMFVideo Audio DMO", graph, nullptr);
        }
        AddFilterByClsid(clsid::VideoDecoder, kVideoDecoderName, graph, nullptr);
    }
    return 1;
}

HRESULT CWindowsMediaPlayer::RenderVideo(ICaptureGraphBuilder2* builder, IBaseFilter* upstream, IBaseFilter* splitter)
{
    HRESULT hr = E_FAIL;
    bool connected = false;
    if (m_hwDecoderPreferred) {
        ComPtr<IBaseFilter> decoder = FindFilter(clsid::HardwareDecoder);
        if (!decoder) decoder = FindFilter(clsid::VideoDecoder);
        if (decoder) {
            hr = RenderVideoThrough(builder, upstream, decoder.get());
            connected = Succeeded(hr);
            // The failed decoder leaves the graph before the second attempt, which names none.
            if (!connected) RemoveFilterFromGraph(decoder.get());
        }
    }
    if (!connected) {
        hr = RenderVideoThrough(builder, upstream, nullptr);
        connected = Succeeded(hr);
    }
    if (!connected) {
        DropVideoRenderer();
        if (splitter) DisconnectOutputPins(splitter);
    }
    // A video decoder that ended up decoding nothing leaves the graph.
    if (ComPtr<IBaseFilter> decoder = FindFilter(clsid::VideoDecoder)) {
        if (ReadOutputFormats(decoder.get()) == 0) RemoveFilterFromGraph(decoder.get());
    }
    return connected ? S_OK : E_FAIL;
}

HRESULT CWindowsMediaPlayer::RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder)
{
    if (!source || !builder) return E_FAIL;
    HRESULT result = E_FAIL;
    // 1. The upstream filter: the WMV/ASF splitter when the graph holds it, else the source.
    ComPtr<IBaseFilter> splitter = FindFilter(clsid::WmvAsfSplitter);
    IBaseFilter* upstream = source;
    if (splitter) {
        // A splitter that cannot be connected to the source ends the call; rendering straight from
        // the source is not tried.
        if (Failed(GuardedRender(builder, nullptr, source, nullptr, splitter.get()))) {
            RemoveFilterFromGraph(splitter.get());
            return E_FAIL;
        }
        m_sourceClsid = clsid::WmvAsfSplitter;
        upstream = splitter.get();
    }
    ReadStreamKinds(upstream);
    // 2. Video decides between the video and the audio media type.
    m_info.mediaType = kWindowsMediaAudio;
    if (m_videoFound) {
        m_info.mediaType = kWindowsMediaVideo;
        // Keeps this value when RenderVideo throws, so an exception counts as a video failure and
        // audio is still tried. If audio then renders, the result is S_OK while mediaType remains
        // 258.
        HRESULT video = kVideoFault;
        try {
            video = RenderVideo(builder, upstream, splitter.get());
        } catch (...) {
        }
        if (Succeeded(video)) result = S_OK;
    }
    // 3. Audio.
    if (m_audioFound) {
        ComPtr<IBaseFilter> renderer = AddSettingsAudioRenderer();
        if (Succeeded(GuardedRender(builder, nullptr, upstream, nullptr, renderer.get(), kAudioFault))) result = S_OK;
    }
    // 4. Whatever else the upstream filter offers.
    if (Succeeded(RenderFreeOutputPins(m_graph.get(), upstream))) result = S_OK;
    return result;
}

}  // namespace player
