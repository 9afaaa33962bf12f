// The RealMedia player: a graph player whose graph is the RM splitter with the RM video and audio
// decoders, rendered into the video window and one audio renderer.
#pragma once

#include "engine/player/graph_player.h"

namespace player {

// No RM splitter in the graph.
inline constexpr HRESULT kRealMediaSplitterMissing = static_cast<HRESULT>(0x8F001309u);

class CRealMediaPlayer : public CGraphPlayer {
public:
    using CGraphPlayer::CGraphPlayer;

    // Adds the RM decoders and splitter: 1 when the splitter is in the graph, else 0.
    HRESULT AddPreferredDecoders() override;
    // Connects the source to the splitter and renders the splitter's video and audio.
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;
};

}  // namespace player
