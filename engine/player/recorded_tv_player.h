// The player of recorded-TV files: MPEG-2 video with optional subtitles, and audio, rendered from the
// stream-buffer source; after the graph rendered such a file by itself, the subtitle decoder is put
// in front of the video renderer.
#pragma once

#include "engine/player/splitter_player.h"

namespace player {

class CRecordedTvPlayer : public CSplitterPlayer {
public:
    using CSplitterPlayer::CSplitterPlayer;
    HRESULT AddPreferredDecoders() override;
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;
    HRESULT CompleteRenderFile(ICaptureGraphBuilder2* builder) override;

private:
    ComPtr<IBaseFilter> FindVideoDecoder() const;
};

}  // namespace player
