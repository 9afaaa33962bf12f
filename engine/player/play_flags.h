// The bits of a play request's play flags and option flags that the graph player reads.
#pragma once

#include <cstdint>

namespace player {

// Play flags.
inline constexpr std::uint32_t kFlagMpegTrickPlay = 1u << 0;
inline constexpr std::uint32_t kFlagNoDeinterlace = 1u << 1;
inline constexpr std::uint32_t kFlagAudioDecoder = 1u << 2;
inline constexpr std::uint32_t kFlagVmr9First = 1u << 3;
inline constexpr std::uint32_t kFlagVideoEffect = 1u << 4;
inline constexpr std::uint32_t kFlagTakeGraphDuration = 1u << 7;
inline constexpr std::uint32_t kFlagNoSnapshot = 1u << 8;
inline constexpr std::uint32_t kFlagWindowedRenderer = 1u << 9;
inline constexpr std::uint32_t kFlagSeekWhileFlagged = 1u << 13;  // also: seek a stream marked not seekable
inline constexpr std::uint32_t kFlagMapSubtitles = 1u << 14;
inline constexpr std::uint32_t kFlagMixStreams = 3u << 14;
inline constexpr std::uint32_t kFlagKeepWindowWithoutFrames = 1u << 16;
inline constexpr std::uint32_t kFlagLibraryView = 1u << 16;  // to the audio library player: its own view
inline constexpr std::uint32_t kFlagPlainRenderer = 1u << 17;
inline constexpr std::uint32_t kFlagEvr = 1u << 18;
inline constexpr std::uint32_t kFlagSkipSnapshot = 1u << 19;
inline constexpr std::uint32_t kFlagAudioEffectHd = 1u << 20;  // the audio post-processing filter is wanted
inline constexpr std::uint32_t kFlagHwDecoder = 1u << 21;
inline constexpr std::uint32_t kFlagOwnRenderer = 1u << 22;
inline constexpr std::uint32_t kFlagHdAudioDecoder = 1u << 23;

// Option flags.
inline constexpr std::uint32_t kOptionSubtitle = 1u << 0;
inline constexpr std::uint32_t kOptionDecoderOptions = 1u << 5;
inline constexpr std::uint32_t kOptionNoSecondaryStream = 1u << 6;
inline constexpr std::uint32_t kOptionSecondNetSource = 1u << 20;

}  // namespace player
