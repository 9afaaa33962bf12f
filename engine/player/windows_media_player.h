// The player of WMV, ASF and WMA files: the Windows Media decoders, and rendering from the WMV/ASF
// splitter when the graph holds one, else from the source itself. A file opened as video whose
// streams hold none ends as audio.
#pragma once

#include "engine/player/splitter_player.h"

namespace player {

class CWindowsMediaPlayer : public CSplitterPlayer {
public:
    using CSplitterPlayer::CSplitterPlayer;
    HRESULT AddPreferredDecoders() override;
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;

private:
    HRESULT RenderVideo(ICaptureGraphBuilder2* builder, IBaseFilter* upstream, IBaseFilter* splitter);
};

}  // namespace player
