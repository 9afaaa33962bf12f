// The player of every media type without a player of its own: it places nothing and refuses to
// render, so the graph player's own rendering of the file does all the work.
#pragma once

#include "engine/player/graph_player.h"

namespace player {

class CDefaultPlayer final : public CGraphPlayer {
public:
    using CGraphPlayer::CGraphPlayer;
    // No source either: the graph opens and renders the file itself, sound included.
    HRESULT AddSourceFilter(const char16_t*, IGraphBuilder*, const GUID*, IBaseFilter** out) override
    {
        if (out) *out = nullptr;
        return win::S_OK;
    }
    HRESULT AddPreferredDecoders() override { return 1; }
    HRESULT RenderSource(IBaseFilter*, ICaptureGraphBuilder2*) override { return win::E_FAIL; }
};

}  // namespace player
