// The player of AVI files: the AVI splitter with the decoders its video prefers, and DV material
// through the DV splitter (one interleaved stream) or straight from the AVI splitter (a video
// stream) into the DV codec, at full or, with play flag 0x2, half resolution.
#pragma once

#include "engine/player/splitter_player.h"

namespace player {

class CAviPlayer : public CSplitterPlayer {
public:
    using CSplitterPlayer::CSplitterPlayer;
    HRESULT AddPreferredDecoders() override;
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;

private:
    void ReadDvSubtype(IBaseFilter* splitter);
    HRESULT RenderDv(ICaptureGraphBuilder2* builder, IBaseFilter* aviSplitter, ComPtr<IBaseFilter>& upstream);
    HRESULT RenderVideo(ICaptureGraphBuilder2* builder, IBaseFilter* aviSplitter);
};

}  // namespace player
