// The players of FLAC files (the FLAC source rendered straight into the audio renderer) and DTS
// files (the DTS parser and the HD audio decoder, which also serves as the audio post-processing
// filter, in front of the audio renderer).
#pragma once

#include "engine/player/splitter_player.h"

namespace player {

namespace clsid {
inline constexpr GUID FlacSource = Guid("DAA3AA86-5913-405D-B26F-778E77198DE1");
inline constexpr GUID DtsParser = Guid("67E9EE55-DB27-43F8-9DB2-32AC55EC9E84");
}  // namespace clsid

class CFlacPlayer final : public CSplitterPlayer {
public:
    using CSplitterPlayer::CSplitterPlayer;

    HRESULT AddPreferredDecoders() override { return 1; }
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;
    // The FLAC source is the only one: there is no fallback.
    HRESULT AddSourceFilter(const char16_t* path, IGraphBuilder* graph, const GUID* classId, IBaseFilter** out) override;
};

class CDtsPlayer final : public CSplitterPlayer {
public:
    using CSplitterPlayer::CSplitterPlayer;

    // `out` is an IBaseFilter**: the HD audio decoder.
    HRESULT GetAudioEffectHD(Word out) override;
    HRESULT AddPreferredDecoders() override { return 1; }
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;
};

}  // namespace player
