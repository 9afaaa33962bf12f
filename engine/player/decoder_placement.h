// Placement steps that several graph players share: the engine's video decoder with its option, the
// audio decoders with their AC-3 switch, and the MP3 decoder.
#pragma once

#include "engine/player/splitter_player.h"

namespace player {

// The decoders and renderers placed here, and the MPEG audio decoder's AC-3 switch (the audio
// decoder's is operation 23 of its audio effect interface).
namespace placed {
inline constexpr GUID MpegAudioDecoder = Guid("46600715-482C-4B3C-A830-84C0F20FC28D");
inline constexpr GUID Ac3Decoder = Guid("D7E9CB06-FD18-490F-BB58-B99C2353E97D");
inline constexpr GUID OwnMp3Decoder = Guid("AB520A3F-BF41-4793-AA8B-25011AD3B0FA");
inline constexpr GUID SystemMp3Decoder = dshow::CLSID_Mp3Decoder;
inline constexpr GUID MpegAudioAc3Switch = Guid("13550301-DC5F-4433-9A21-86311A63E4F5");
}  // namespace placed

// The play flag that leaves AC-3 to other decoders.
inline constexpr std::uint32_t kFlagNoAc3 = 1u << 10;

// Adds the engine's video decoder and hands it the decoder option (play flag bit 11).
void PlaceVideoDecoder(CGraphPlayer& player, std::uint32_t playFlags);

// Adds the audio decoder (its HD form with `hd`) and tells it whether to decode AC-3; without it,
// the MPEG audio decoder gets the same word. With `ac3Fallback`, an AC-3 decoder is added when
// neither switch could be set and AC-3 is wanted.
void PlaceAudioDecoders(CGraphPlayer& player, bool hd, std::uint32_t playFlags, bool ac3Fallback);

// Adds the own MP3 decoder, or the system one when it is missing.
void PlaceMp3Decoder(CGraphPlayer& player, const char16_t* systemName);

}  // namespace player
