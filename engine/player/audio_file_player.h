// The player of plain audio files (WAV, MPEG audio, AAC, AMR, QCP, audio-only MP4, AIFF/AU): it
// chooses the audio renderer, places each format's splitter and decoders, and on request puts the
// audio post-processing filter in front of the renderer.
#pragma once

#include "engine/player/play_flags.h"
#include "engine/player/splitter_player.h"

namespace player {

namespace clsid {
inline constexpr GUID AudioEffectHd = Guid("785C1C00-F73F-4A8B-906B-6A0862B4ED56");
}

class CAudioFilePlayer : public CSplitterPlayer {
public:
    CAudioFilePlayer(const PLAY_REQUEST* request, HRESULT* result);
    // `out` is an IBaseFilter**: the post-processing filter of the graph, with a reference.
    HRESULT GetAudioEffectHD(Word out) override;
    HRESULT AddPreferredDecoders() override;
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;

protected:
    // Places the splitter and decoders of the media type; a failure here ends rendering.
    HRESULT PlaceFormatFilters(IBaseFilter* source, ICaptureGraphBuilder2* builder, ComPtr<IBaseFilter>* splitter,
                               ComPtr<IBaseFilter>* effect);
    ComPtr<IBaseFilter> AddEffect();

    std::uint32_t m_audioEffect = 0;
};

}  // namespace player
