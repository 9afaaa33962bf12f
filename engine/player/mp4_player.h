// The player of the MP4 family (MP4, 3GP, 3G2, AVC-branded files, and QuickTime or DV files handed
// over as subtype 204): places the family's decoders, renders from the MP4 file source (or an
// alternative splitter) and asks that source for the position and the playback rate.
#pragma once

#include "engine/player/graph_player.h"

namespace player {

class CMp4Player final : public CGraphPlayer {
public:
    using CGraphPlayer::CGraphPlayer;
    int PlayGetCurrPosition() override;
    int SetPlaySpeed(double rate) override;
    HRESULT AddPreferredDecoders() override;
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;

private:
    void AddVideoDecoder();
    void AddMp3Decoder();
    HRESULT RenderVideo(ICaptureGraphBuilder2* builder, IBaseFilter* upstream);
};

}  // namespace player
