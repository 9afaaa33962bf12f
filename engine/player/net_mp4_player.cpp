/*
 * Plays a network source through the MP4 splitter, keeping the source's control interface so that
 * streaming starts and stops together with the graph. RenderSource obtains that interface, so
 * before it runs, or when the source does not offer it, starting and stopping affect the graph
 * alone. Closing the source is left to the destructor.
 */
#include "engine/player/net_mp4_player.h"

#include "platform/dshow/media.h"

namespace player {

using namespace dshow;

namespace {
constexpr GUID kSplitterControl = Guid("99722B24-D171-4CD2-A1B6-D6E5E8D7BD36");
constexpr GUID kAvcSubtype = Guid("6F29D2AD-E130-45AA-B42F-F623AD354A90");
}  // namespace

CNetMp4Player::~CNetMp4Player()
{
    if (m_netSource) m_netSource->Close();
}

int CNetMp4Player::PlayStart()
{
    // The source is started before the graph so that data is already requested when the filters
    // begin to run.
    if (m_netSource) m_netSource->StartStreaming();
    return CSplitterPlayer::PlayStart();
}

int CNetMp4Player::PlayStop()
{
    if (m_netSource) m_netSource->StopStreaming();
    return CSplitterPlayer::PlayStop();
}

HRESULT CNetMp4Player::AddPreferredDecoders()
{
    if (!m_graph) return 0;
    // Both decoders are required for a result of 1; a failed video decoder returns 0 without
    // trying the audio one.
    if (Failed(AddFilterByClsid(clsid::VideoDecoder, u"Veltrane Video Decoder", m_graph.get(), nullptr))) return 0;
    return Succeeded(AddFilterByClsid(clsid::AudioPostDecoderHd, u"Veltrane Audio Decoder HD", m_graph.get(), nullptr))
               ? 1
               : 0;
}

HRESULT CNetMp4Player::MarkAvcVideo(IBaseFilter* splitter)
{
    return ForEachOutputType(splitter, [&](IPin*, const MediaType& type) {
        // The subtype is only ever set here: without a matching video type, m_info.subType keeps
        // its earlier value.
        if (type.majortype == MEDIATYPE_Video && type.subtype == kAvcSubtype) m_info.subType = kAvcStreamSubtype;
        return true;
    });
}

HRESULT CNetMp4Player::RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder)
{
    if (!source || !builder || !m_graph) return E_FAIL;
    m_netSource = QueryAs<INetSourceControl>(source);
    ComPtr<IBaseFilter> splitter;
    if (Failed(AddFilterByClsid(clsid::Mp4Splitter, u"Veltrane MP4 Splitter Filter", m_graph.get(), splitter.put())) ||
        !splitter) {
        return E_FAIL;
    }
    splitter->QueryInterface(kSplitterControl, m_splitterControl.putVoid());

    const std::optional<HRESULT> connected = Guarded(
        kCannotRender, [&] { return builder->RenderStream(nullptr, nullptr, source, nullptr, splitter.get()); });
    // An empty result means a fault inside the call. It is treated like an ordinary failure, and
    // m_lastError carries the reason while the caller sees E_FAIL.
    if (!connected || Failed(*connected)) {
        m_lastError = kCannotRender;
        return E_FAIL;
    }
    m_sourceClsid = clsid::Mp4Splitter;
    HRESULT last = MarkAvcVideo(splitter.get());
    if (Failed(last)) return E_FAIL;
    // Sets the found flags tested below, so it has to follow the connection that gives the
    // splitter its streams.
    ReadStreamKinds(splitter.get());

    // Later steps can only raise this to S_OK. If video connects and audio fails, the result
    // remains S_OK.
    HRESULT hr = E_FAIL;
    // A fault inside the video connection leaves the outcome of the last call before it standing.
    if (m_videoFound) {
        last = Guarded(kVideoFault, [&] { return RenderVideoThrough(builder, splitter.get(), nullptr); }).value_or(last);
        if (Succeeded(last)) hr = S_OK;
    }
    if (m_audioFound) {
        const ComPtr<IBaseFilter> audioRenderer = AddSettingsAudioRenderer();
        if (Succeeded(builder->RenderStream(nullptr, &MEDIATYPE_Audio, splitter.get(), nullptr, audioRenderer.get()))) {
            hr = S_OK;
        }
    }
    // Output pins of the source that are still unconnected are rendered too, and success here is
    // enough for S_OK.
    if (Succeeded(RenderFreeOutputPins(m_graph.get(), source))) hr = S_OK;
    return hr;
}

}  // namespace player
