// The Matroska and TM players' common part: the splitter they keep, one audio, one video and one
// subtitle stream rendered by their indexes, and stream switching by disconnecting one output pin
// and rendering another.
#pragma once

#include "engine/player/splitter_player.h"

namespace player {

class CPinSwitchingPlayer : public CSplitterPlayer {
public:
    using CSplitterPlayer::CSplitterPlayer;

    HRESULT SetCurAudioStream(int n) override { return SwitchStream(StreamKind::Audio, n); }
    HRESULT SetCurVideoStream(int n) override { return SwitchStream(StreamKind::Video, n); }

protected:
    // The n-th output pin of the kept splitter that carries `kind`, or null.
    ComPtr<IPin> GetOutputPin(StreamKind kind, int n) const;
    // Checks the arguments, places the audio renderer and connects `source` to the splitter of
    // class `splitterClass` (looked up in the graph) into *splitter.
    HRESULT ConnectSplitter(IBaseFilter* source, ICaptureGraphBuilder2* builder, const GUID& splitterClass,
                            ComPtr<IBaseFilter>* splitter);
    // Renders the audio, video and subtitle pins in use, from the result `hr` of the connection:
    // the result of the last render made.
    HRESULT RenderStreamsInUse(HRESULT hr);

    ComPtr<IBaseFilter> m_splitter;
    int m_audioCount = 0;
    int m_audioIndex = 0;
    int m_subtitleCount = 0;
    int m_subtitleIndex = 0;
    int m_videoCount = 0;
    int m_videoIndex = 0;

private:
    HRESULT SwitchStream(StreamKind kind, int n);
};

}  // namespace player
