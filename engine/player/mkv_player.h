// The player of Matroska files: keeps the Matroska splitter, renders one stream of each kind and
// switches streams by pin; the splitter itself answers the position and takes the rate.
#pragma once

#include "engine/player/container_streams.h"
#include "engine/player/pin_switching_player.h"

namespace player {

namespace clsid {
inline constexpr GUID MkvSplitter = Guid("58DBF268-84B8-476E-B598-6C6DEA43DECC");
}  // namespace clsid

class CMkvPlayer final : public CPinSwitchingPlayer {
public:
    using CPinSwitchingPlayer::CPinSwitchingPlayer;

    int PlayGetCurrPosition() override;
    int SetPlaySpeed(double rate) override;
    // `out` is an MkvStreamsInfo*.
    HRESULT GetMKVStreamsInfo(Word out, Word unused) override;
    HRESULT AddPreferredDecoders() override;
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;
    HRESULT AddSourceFilter(const char16_t* path, IGraphBuilder* graph, const GUID* /*classId*/, IBaseFilter** out) override
    {
        return AddFileReader(path, graph, out);
    }

private:
    void CountMkvStreams(IBaseFilter* splitter);
    int m_kindCount = 0;
};

}  // namespace player
