/*
 * Adds shared decoders and audio renderers to a player's graph, steered by the player's flags. The
 * placement functions only add and configure filters, leaving connection to later rendering;
 * RenderToNewAudioRenderer is the exception and connects a stream at once. Where a preferred
 * decoder cannot be added, the audio and MP3 steps move on to a substitute.
 */
#include "engine/player/decoder_placement.h"

namespace player {

AudioRendererChoice ChooseAudioRenderer(bool flag31, bool flag29)
{
    // The first flag wins: with both set, the HD renderer is chosen.
    if (flag31) return {clsid::HdAudioRenderer, u"Veltrane Audio Render"};
    if (flag29) return {placed::WaveOutRenderer, u"WaveOut Audio Render"};
    return {dshow::CLSID_DSoundRender, u"Audio Render"};
}

HRESULT RenderToNewAudioRenderer(CGraphPlayer& player, const AudioRendererChoice& choice,
                                 ICaptureGraphBuilder2* builder, const GUID* type, IBaseFilter* upstream,
                                 HRESULT* lastError)
{
    ComPtr<IBaseFilter> renderer;
    player.AddFilterByClsid(choice.clsid, choice.name, player.graph(), renderer.put());
    try {
        // If the renderer could not be added, a null one is passed and the graph builder falls
        // back to a default renderer.
        return builder->RenderStream(nullptr, type, upstream, nullptr, renderer.get());
    } catch (...) {
        *lastError = kAudioFault;
        return win::E_FAIL;
    }
}

void PlaceVideoDecoder(CGraphPlayer& player, std::uint32_t playFlags)
{
    ComPtr<IBaseFilter> decoder;
    if (win::Succeeded(player.AddFilterByClsid(clsid::VideoDecoder, u"Veltrane Video Decoder", player.graph(),
                                               decoder.put())) &&
        decoder) {
        // The option is the masked bit itself, so the decoder receives 0 or 2048, not 0 or 1.
        player.SetDecoderOption(decoder.get(), int(playFlags & 0x800));
    }
}

void PlaceAudioDecoders(CGraphPlayer& player, bool hd, std::uint32_t playFlags, bool ac3Fallback)
{
    // For example, play flags 0x400 give 0 here and 0x800 gives 1.
    const std::uint32_t decodeAc3 = (playFlags & kFlagNoAc3) ? 0 : 1;
    ComPtr<IBaseFilter> decoder;
    if (hd) {
        player.AddFilterByClsid(clsid::AudioPostDecoderHd, u"Veltrane Audio HD Decoder", player.graph(), decoder.put());
    } else {
        player.AddFilterByClsid(clsid::AudioPostDecoder, u"Veltrane Audio Decoder", player.graph(), decoder.put());
    }
    if (decoder) {
        QueryAndCall(decoder.get(), iid::AudioEffect, 23, decodeAc3);
        return;
    }
    ComPtr<IBaseFilter> mpegDecoder;
    player.AddFilterByClsid(placed::MpegAudioDecoder, u"Veltrane Mpeg Audio Decoder", player.graph(),
                            mpegDecoder.put());
    ComPtr<INumberedOperations> ac3Switch = QueryNumbered(mpegDecoder.get(), placed::MpegAudioAc3Switch);
    if (ac3Switch) CallOperation(ac3Switch.get(), 3, decodeAc3);
    // A null switch covers both a missing MPEG decoder and one without the AC-3 interface.
    if (ac3Fallback && !ac3Switch && decodeAc3 == 1) {
        player.AddFilterByClsid(placed::Ac3Decoder, u"Veltrane AC3 Audio Decoder", player.graph(), nullptr);
    }
}

void PlaceMp3Decoder(CGraphPlayer& player, const char16_t* systemName)
{
    if (win::Failed(player.AddFilterByClsid(placed::OwnMp3Decoder, u"VelACM L3 Decoder", player.graph(), nullptr))) {
        player.AddFilterByClsid(placed::SystemMp3Decoder, systemName, player.graph(), nullptr);
    }
}

}  // namespace player
