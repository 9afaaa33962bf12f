// The player of every media type without a player of its own: it places nothing and refuses to
// render, so the graph player's own rendering of the file does all the work.
#pragma once

#include "engine/player/graph_player.h"

namespace player {

class CDefaultPlayer final : public CGraphPlayer {
public:
    using CGraphPlayer::CGraphPlayer;
    HRESULT AddPreferredDecoders() override { return 1; }
    HRESULT RenderSource(IBaseFilter*, ICaptureGraphBuilder2*) override { return win::E_FAIL; }
};

}  // namespace player
