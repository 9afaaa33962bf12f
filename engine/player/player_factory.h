// The player factory: turns one play request into a player of the kind its media type asks for,
// walking the fixed fallbacks when a kind refuses the file.
#pragma once

#include "engine/player/window_player.h"

#include <array>
#include <functional>
#include <memory>

namespace player {

enum class PlayerKind {
    AudioFile,
    AudioLibrary,
    QuickTime,
    TransportStream,
    WindowsMedia,
    RealMedia,
    Ogg,
    Avi,
    RecordedTv,
    Mp4,
    Sami,
    ElementaryStream,
    Mkv,
    Flac,
    TmSplitter,
    StreamChain,
    NetworkMp4,
    Flash,
    Flv,
    Dts,
    Default,
};
inline constexpr std::size_t kPlayerKindCount = std::size_t(PlayerKind::Default) + 1;

// The file's RealMedia streams are not recognised.
inline constexpr HRESULT kRealMediaUnsupported = static_cast<HRESULT>(0x8F001050u);

// Constructs one kind of player; the constructor sets *hr. An empty maker stands for a kind that
// this build cannot make: asking for it yields no object and E_NOTIMPL.
using PlayerMaker = std::function<std::unique_ptr<CWindowPlayer>(const PLAY_REQUEST* request, HRESULT* hr)>;
using PlayerMakers = std::array<PlayerMaker, kPlayerKindCount>;

// The makers the factory uses; tests may replace entries and restore them.
PlayerMakers& RegisteredPlayerMakers();

// A player for the request or null; *hr holds the last constructor's or Open's result.
CWindowPlayer* CreatePlayer(PLAY_REQUEST* request, HRESULT* hr);

}  // namespace player
