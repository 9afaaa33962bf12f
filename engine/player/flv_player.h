// The player of Flash video files: one of two FLV splitters with the video and audio decoders, the
// usual video and audio rendering, and a sweep that removes the filters left without connections.
#pragma once

#include "engine/player/splitter_player.h"

namespace player {

namespace clsid {
inline constexpr GUID FlvSplitterFirst = Guid("CC6AA236-0CDE-4C02-9518-766F7FEB2AC9");
inline constexpr GUID FlvSplitterOther = Guid("47E792CF-0BBE-4F7A-859C-194B0768650A");
}  // namespace clsid

class CFlvPlayer final : public CSplitterPlayer {
public:
    using CSplitterPlayer::CSplitterPlayer;

    HRESULT AddPreferredDecoders() override;
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;
    HRESULT AddSourceFilter(const char16_t* path, IGraphBuilder* graph, const GUID* /*classId*/, IBaseFilter** out) override
    {
        return AddFileReader(path, graph, out);
    }

private:
    ComPtr<IBaseFilter> m_flvSplitter;
};

}  // namespace player
