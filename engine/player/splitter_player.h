// The steps that the players of the splitter-based formats (Windows Media, AVI and DV, recorded TV,
// transport streams) share while they render a source: filters added under their names, the audio
// renderer the settings choose, connections guarded against faults inside outside filters.
#pragma once

#include "engine/player/graph_player.h"

namespace player {

// Friendly names of the filters these players add under their own names.
inline constexpr const char16_t* kVideoDecoderName = u"Veltrane Video Decoder";
inline constexpr const char16_t* kAudioDecoderName = u"Veltrane Audio Decoder";
inline constexpr const char16_t* kHdAudioDecoderName = u"Veltrane Audio HD Decoder";
inline constexpr const char16_t* kMpegVideoDecoderName = u"Veltrane Mpeg Video Decoder";

// Codes that steer the flow after a fault inside a filter while video or audio was connected.
inline constexpr HRESULT kVideoFault = static_cast<HRESULT>(0x8F001401u);
inline constexpr HRESULT kAudioFault = static_cast<HRESULT>(0x8F001402u);

class CSplitterPlayer : public CGraphPlayer {
public:
    using CGraphPlayer::CGraphPlayer;

protected:
    // The filter added to the graph under `name`, or null when it cannot be created or added.
    ComPtr<IBaseFilter> AddNamed(const GUID& clsid, const char16_t* name);
    // The one audio renderer the settings choose: the own one, else WaveOut, else DirectSound.
    ComPtr<IBaseFilter> AddSettingsAudioRenderer();
    // The audio decoder of the HD-audio setting: the HD one when it is on, else the plain one.
    HRESULT AddPostAudioDecoder(IBaseFilter** out = nullptr);
    // The stream kinds that `upstream` offers, into the has-audio and has-video flags.
    void ReadStreamKinds(IBaseFilter* upstream);
    // RenderStream, where a fault raised inside a filter answers `onFault`.
    static HRESULT GuardedRender(ICaptureGraphBuilder2* builder, const GUID* type, IBaseFilter* from,
                                 IBaseFilter* through, IBaseFilter* to, HRESULT onFault = win::E_FAIL);
    // `upstream`'s video into the video renderer, through `decoder` when one is given, or along the
    // own renderer's path when that is in use.
    HRESULT RenderVideoThrough(ICaptureGraphBuilder2* builder, IBaseFilter* upstream, IBaseFilter* decoder);
    // Takes the video renderer out of the graph and forgets it.
    void DropVideoRenderer();
};

}  // namespace player
