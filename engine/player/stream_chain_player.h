// The player of network streams (media type 768) whose container the stream information's subtype
// names: it builds the whole chain itself, container by container, from the network source to the
// renderers.
#pragma once

#include "engine/player/graph_player.h"

namespace player {

// Why a chain could not be built.
inline constexpr HRESULT kNoDvrMsSplitter = static_cast<HRESULT>(0x8F001302u);
inline constexpr HRESULT kNoMpegSplitter = static_cast<HRESULT>(0x8F001303u);
inline constexpr HRESULT kNoMpegAudioSplitter = static_cast<HRESULT>(0x8F001304u);
inline constexpr HRESULT kNoWaveParser = static_cast<HRESULT>(0x8F001305u);
inline constexpr HRESULT kNoLpcmParser = static_cast<HRESULT>(0x8F001306u);

class CStreamChainPlayer : public CGraphPlayer {
public:
    using CGraphPlayer::CGraphPlayer;
    HRESULT AddPreferredDecoders() override;
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;

protected:
    // The container's filters; the splitter in *splitter, or the code that ends rendering.
    HRESULT PlaceContainer(ComPtr<IBaseFilter>* splitter);
    HRESULT PlaceMpeg(ComPtr<IBaseFilter>* splitter);
    HRESULT ConnectSplitter(IBaseFilter* source, ICaptureGraphBuilder2* builder, ComPtr<IBaseFilter>* splitter);
    // DV material in an AVI file: the DV decoder, and for interleaved DV the DV splitter.
    HRESULT PlaceDv(ICaptureGraphBuilder2* builder, IBaseFilter* aviSplitter, ComPtr<IBaseFilter>* dvSplitter,
                    ComPtr<IBaseFilter>* dvDecoder);
    HRESULT RenderVideo(ICaptureGraphBuilder2* builder, IBaseFilter* splitter, IBaseFilter* upstream,
                        IBaseFilter* dvSplitter, IBaseFilter* dvDecoder);
};

}  // namespace player
