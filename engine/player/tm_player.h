// The player of TM files: the engine's TM splitter, which tells how many audio and video streams
// the file holds; one stream of each kind is rendered and switched by pin.
#pragma once

#include "engine/player/pin_switching_player.h"

namespace player {

class CTmPlayer final : public CPinSwitchingPlayer {
public:
    using CPinSwitchingPlayer::CPinSwitchingPlayer;

    HRESULT AddPreferredDecoders() override;
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;
    HRESULT AddSourceFilter(const char16_t* path, IGraphBuilder* graph, const GUID* /*classId*/, IBaseFilter** out) override
    {
        return AddFileReader(path, graph, out);
    }

    std::uint32_t streamCount() const { return m_streamCount; }

private:
    HRESULT CountTmStreams(IBaseFilter* splitter);

    std::uint32_t m_streamCount = 0;
    ComPtr<dshow::ITmStreams> m_tmStreams;
};

}  // namespace player
