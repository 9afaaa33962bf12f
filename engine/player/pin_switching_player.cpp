/*
 * Finds output pins of the kept splitter by stream kind and index, has the graph render those in
 * use, and later swaps one rendered pin for another. RenderStreamsInUse and SwitchStream both
 * reach their pins through GetOutputPin, so they find none until m_splitter is set. They share the
 * stream indexes, and a switch stores the new index before it renders.
 */
#include "engine/player/pin_switching_player.h"

#include "platform/dshow/media.h"

namespace player {

using namespace dshow;

ComPtr<IPin> CPinSwitchingPlayer::GetOutputPin(StreamKind kind, int n) const
{
    return m_splitter ? OutputPinOfKind(m_splitter.get(), kind, n) : nullptr;
}

HRESULT CPinSwitchingPlayer::ConnectSplitter(IBaseFilter* source, ICaptureGraphBuilder2* builder,
                                             const GUID& splitterClass, ComPtr<IBaseFilter>* splitter)
{
    if (!source || !builder || !m_graph) return E_FAIL;
    ComPtr<IBaseFilter> audioRenderer;
    HRESULT hr = FindOrAddSettingsAudioRenderer(&audioRenderer);
    if (Failed(hr)) return hr;
    hr = LookUp(splitterClass, splitter);
    if (Failed(hr)) return hr;
    return builder->RenderStream(nullptr, nullptr, source, nullptr, splitter->get());
}

HRESULT CPinSwitchingPlayer::RenderStreamsInUse(HRESULT hr)
{
    struct Step {
        StreamKind kind;
        int index;
        HRESULT fault;
    };
    // A fault inside the subtitle's rendering leaves lastError as it is.
    const Step steps[] = {{StreamKind::Audio, m_audioIndex, kAudioFault},
                          {StreamKind::Video, m_videoIndex, kVideoFault},
                          {StreamKind::Subtitle, m_subtitleIndex, m_lastError}};
    for (const Step& step : steps) {
        const ComPtr<IPin> pin = GetOutputPin(step.kind, step.index);
        // A missing pin leaves hr as it was, so with no pins at all the connection's own result
        // comes back.
        if (!pin) continue;
        const std::optional<HRESULT> rendered = Guarded(step.fault, [&] { return m_graph->Render(pin.get()); });
        if (!rendered) return E_FAIL;
        hr = *rendered;
    }
    return hr;
}

HRESULT CPinSwitchingPlayer::SwitchStream(StreamKind kind, int n)
{
    const bool audio = kind == StreamKind::Audio;
    const int count = audio ? m_audioCount : m_videoCount;
    int& index = audio ? m_audioIndex : m_videoIndex;
    if (n < 0 || n >= count) return E_INVALIDARG;
    if (n == index) return S_OK;
    if (!m_graph) return E_FAIL;
    if (const ComPtr<IPin> current = GetOutputPin(kind, index)) {
        ComPtr<IPin> peer;
        if (current->ConnectedTo(peer.put()) == S_OK && peer) {
            // DirectShow wants both ends of a connection disconnected; dropping only one would
            // leave the other pin believing it is still joined.
            peer->Disconnect();
            current->Disconnect();
        }
    }
    index = n;
    const ComPtr<IPin> chosen = GetOutputPin(kind, n);
    const HRESULT hr = chosen ? m_graph->Render(chosen.get()) : E_FAIL;
    ReadRenderedStreams();
    // A video switch passes the render's result on, an audio switch reports S_OK whatever it was.
    return audio ? S_OK : hr;
}

}  // namespace player
