/*
 * Builds the graph for recorded television: the decoders go in first, then RenderSource renders
 * video and audio straight from the source. CompleteRenderFile instead works on a graph that
 * already holds its filters and links the video decoder through the subtitle decoder to the
 * renderer. Both get the video decoder from FindVideoDecoder, so the choice made in
 * AddPreferredDecoders is carried by the graph itself, not by a field.
 */
#include "engine/player/recorded_tv_player.h"

#include "platform/dshow/media.h"

namespace player {

using namespace dshow;

namespace {

constexpr int kRecordedTvType = 262;
constexpr const char16_t* kSubtitleDecoderName = u"Veltrane Subtitle Decoder";

}  // namespace

HRESULT CRecordedTvPlayer::AddPreferredDecoders()
{
    if (!m_graph) return 0;
    // Other media types get no decoders here, and 1 reports that as success.
    if (m_info.mediaType != kRecordedTvType) return 1;
    AddPostAudioDecoder();
    ComPtr<IBaseFilter> decoder = AddNamed(clsid::VideoDecoder, kVideoDecoderName);
    if (decoder) {
        SetDecoderOption(decoder.get(), int(m_playFlags & 0x800));
    } else {
        // Used only when the first decoder could not be added; FindVideoDecoder looks for this one
        // first.
        AddFilterByClsid(clsid::DecoderOutput, kMpegVideoDecoderName, m_graph.get(), nullptr);
    }
    return 1;
}

// The MPEG video decoder, else the general video decoder.
ComPtr<IBaseFilter> CRecordedTvPlayer::FindVideoDecoder() const
{
    ComPtr<IBaseFilter> decoder = FindFilter(clsid::DecoderOutput);
    return decoder ? decoder : FindFilter(clsid::VideoDecoder);
}

HRESULT CRecordedTvPlayer::RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder)
{
    if (!source || !builder) return E_FAIL;
    HRESULT result = E_FAIL;
    ReadStreamKinds(source);
    if (m_videoFound) {
        ComPtr<IBaseFilter> decoder = FindVideoDecoder();
        HRESULT hr = E_FAIL;
        try {
            hr = RenderVideoThrough(builder, source, decoder.get());
            if (m_mixStreams != 0) {
                if (ComPtr<IBaseFilter> subtitles = AddNamed(clsid::SubtitleSwitch, kSubtitleDecoderName)) {
                    builder->RenderStream(nullptr, nullptr, decoder.get(), subtitles.get(), m_videoRenderer.get());
                }
            }
        } catch (...) {
            // A throw from the video call leaves hr at E_FAIL; one from the subtitle step leaves
            // the video's own result, so the picture still counts.
            m_lastError = kVideoFault;
        }
        if (Succeeded(hr)) result = S_OK;
    }
    if (m_audioFound) {
        ComPtr<IBaseFilter> renderer = AddSettingsAudioRenderer();
        try {
            if (Succeeded(builder->RenderStream(nullptr, &MEDIATYPE_Audio, source, nullptr, renderer.get()))) {
                result = S_OK;
            }
        } catch (...) {
            m_lastError = kAudioFault;
        }
    }
    return result;
}

HRESULT CRecordedTvPlayer::CompleteRenderFile(ICaptureGraphBuilder2* builder)
{
    if (!m_graph || !builder) return E_FAIL;
    ComPtr<IBaseFilter> decoder = FindVideoDecoder();
    if (!decoder) return E_FAIL;
    // With bit 0 clear no subtitle link is made, and the graph counts as complete.
    if (!(m_mixStreams & 1)) return S_OK;
    ComPtr<IBaseFilter> subtitles = FindFilter(clsid::SubtitleSwitch);
    if (!subtitles) return E_FAIL;
    return builder->RenderStream(nullptr, nullptr, decoder.get(), subtitles.get(), m_videoRenderer.get());
}

}  // namespace player
