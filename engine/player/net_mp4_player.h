// The player of network streams of the MP4 family, opened through the network stream source: the
// engine's decoders and MP4 splitter, AVC video marked in the stream information, and the source
// told when playback starts and stops.
#pragma once

#include "engine/player/splitter_player.h"

namespace player {

// The subtype that marks a stream with AVC video.
inline constexpr int kAvcStreamSubtype = 203;

class CNetMp4Player final : public CSplitterPlayer {
public:
    using CSplitterPlayer::CSplitterPlayer;
    ~CNetMp4Player() override;

    int PlayStart() override;
    int PlayStop() override;
    HRESULT AddPreferredDecoders() override;
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;

private:
    HRESULT MarkAvcVideo(IBaseFilter* splitter);

    ComPtr<dshow::INetSourceControl> m_netSource;
    ComPtr<dshow::IUnknown> m_splitterControl;
};

}  // namespace player
