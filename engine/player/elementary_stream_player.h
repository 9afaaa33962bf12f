// The player of raw video elementary streams, H.264 (267) and VC-1 (268): the engine's MPEG
// demultiplexer parses them (for H.264 the MP4 file source may stand in for it), the video and
// audio decoders follow, and video and audio are rendered from the demultiplexer.
#pragma once

#include "engine/player/graph_player.h"

namespace player {

// Why a stream was refused.
inline constexpr HRESULT kNoH264Splitter = static_cast<HRESULT>(0x8F001301u);
inline constexpr HRESULT kNoVc1Splitter = static_cast<HRESULT>(0x8F001308u);

class CElementaryStreamPlayer : public CGraphPlayer {
public:
    using CGraphPlayer::CGraphPlayer;
    HRESULT AddPreferredDecoders() override;
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;

private:
    bool RenderVideo(ICaptureGraphBuilder2* builder, IBaseFilter* splitter);
};

}  // namespace player
