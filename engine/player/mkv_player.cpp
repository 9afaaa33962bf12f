/*
 * Builds playback around one Matroska splitter, which is then asked for both rate and position.
 * AddPreferredDecoders puts the splitter and decoders into the graph, then RenderSource connects
 * the source and records which stream kinds are present for GetMKVStreamsInfo to copy out. Speed
 * and position calls look the splitter up in the graph afresh, so it has to stay there.
 */
#include "engine/player/mkv_player.h"

#include "engine/player/decoder_placement.h"
#include "platform/dshow/media.h"

#include <cmath>

namespace player {

using namespace dshow;

namespace {
constexpr std::int64_t kUnitsPerMs = 10000;
}  // namespace

HRESULT CMkvPlayer::AddPreferredDecoders()
{
    if (!m_graph) return 0;
    IGraphBuilder* graph = m_graph.get();
    m_splitter.reset();
    AddFilterByClsid(clsid::MkvSplitter, u"MKV Splitter", graph, m_splitter.put());
    if (m_hwDecoderPreferred) {
        AddBroadcomDecoder(nullptr);
    } else {
        AddFilterByClsid(clsid::VideoDecoder, kVideoDecoderName, graph, nullptr);
    }
    AddFilterByClsid(clsid::VorbisDecoder, u"Ogg Splitter", graph, nullptr);
    AddPostAudioDecoder(nullptr, u"ZVAudio Audio Decoder");
    PlaceMp3Decoder(*this, u"MPEG Layer-3 Decoder");
    return 0;
}

void CMkvPlayer::CountMkvStreams(IBaseFilter* splitter)
{
    // Only pin index 0 of a kind is probed, so the count is a presence mark: on a first call,
    // video plus two audio tracks gives video 1, audio 1 and m_kindCount 2.
    const auto count = [&](StreamKind kind, int& kindCount, int& index) {
        if (!OutputPinOfKind(splitter, kind, 0)) return;
        kindCount = 1;
        index = 0;
        ++m_kindCount;
    };
    count(StreamKind::Video, m_videoCount, m_videoIndex);
    count(StreamKind::Audio, m_audioCount, m_audioIndex);
    count(StreamKind::Subtitle, m_subtitleCount, m_subtitleIndex);
}

HRESULT CMkvPlayer::RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder)
{
    ComPtr<IBaseFilter> splitter;
    const HRESULT hr = ConnectSplitter(source, builder, clsid::MkvSplitter, &splitter);
    if (Failed(hr)) return hr;
    CountMkvStreams(splitter.get());
    return RenderStreamsInUse(hr);
}

HRESULT CMkvPlayer::GetMKVStreamsInfo(Word out, Word)
{
    auto* info = reinterpret_cast<MkvStreamsInfo*>(out);
    if (!info) return E_INVALIDARG;
    *info = MkvStreamsInfo{m_audioCount, m_audioIndex, m_subtitleCount, m_subtitleIndex,
                           m_videoCount, m_videoIndex, m_kindCount};
    return S_OK;
}

int CMkvPlayer::SetPlaySpeed(double rate)
{
    // The negated range test also refuses NaN, which fails both comparisons.
    if (!(rate >= -100.0 && rate <= 100.0) || !m_graph) return 0;
    if (std::fabs(m_rate - rate) < 0.0001) return 1;
    // Zero stands for normal speed. The swap follows the comparison above, so asking for 0 while
    // at 1.0 still reaches the splitter.
    if (std::fabs(rate) < 0.0001) rate = 1.0;
    const ComPtr<IMatroskaSplitterParameters> parameters =
        QueryAs<IMatroskaSplitterParameters>(FindFilter(clsid::MkvSplitter).get());
    // A rate the splitter cannot play (backwards, for one) is refused, not stored.
    if (!parameters || Failed(parameters->SetParameter(kSplitterRate, &rate))) return 0;
    m_rate = rate;
    return 1;
}

int CMkvPlayer::PlayGetCurrPosition()
{
    if (!m_graph || !m_seeking) return 0;
    const ComPtr<IMatroskaSplitterParameters> parameters =
        QueryAs<IMatroskaSplitterParameters>(FindFilter(clsid::MkvSplitter).get());
    std::int64_t position = 0;
    // Only an exact S_OK is accepted; other results fall through to the graph's position.
    // 15,000,000 units become 1500 ms.
    if (parameters && parameters->GetParameter(kSplitterPosition, &position) == S_OK) {
        m_position = std::uint32_t(position / kUnitsPerMs);
        return int(m_position);
    }
    // On failure m_position keeps its last value.
    if (Failed(m_seeking->GetCurrentPosition(&position))) return -1;
    m_position = std::uint32_t(position / kUnitsPerMs);
    return int(m_position);
}

}  // namespace player
