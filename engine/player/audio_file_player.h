// The player of plain audio files (WAV, MPEG audio, AAC, AMR, QCP, audio-only MP4, AIFF/AU): it
// chooses the audio renderer, places each format's splitter and decoders, and on request puts the
// audio post-processing filter in front of the renderer.
#pragma once

#include "engine/player/graph_player.h"

namespace player {

// Play flag bit 20: the audio post-processing filter is wanted.
inline constexpr std::uint32_t kFlagAudioEffectHd = 1u << 20;

namespace clsid {
inline constexpr GUID AudioEffectHd = Guid("785C1C00-F73F-4A8B-906B-6A0862B4ED56");
}

class CAudioFilePlayer : public CGraphPlayer {
public:
    CAudioFilePlayer(const PLAY_REQUEST* request, HRESULT* result);
    // `out` is an IBaseFilter**: the post-processing filter of the graph, with a reference.
    HRESULT GetAudioEffectHD(Word out) override;
    HRESULT AddPreferredDecoders() override;
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;

protected:
    // The filter of the graph, or a new one added under `name`.
    ComPtr<IBaseFilter> FindOrAdd(const GUID& id, const char16_t* name, HRESULT* hr);
    // Places the splitter and decoders of the media type; a failure here ends rendering.
    HRESULT PlaceFormatFilters(IBaseFilter* source, ICaptureGraphBuilder2* builder, ComPtr<IBaseFilter>* splitter,
                               ComPtr<IBaseFilter>* effect);
    ComPtr<IBaseFilter> AddEffect();

    std::uint32_t m_audioEffect = 0;
};

}  // namespace player
