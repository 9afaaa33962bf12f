// The two records the engine's exports and its players share: the play request every player is
// made from, and the key blocks of the ISDB transport-stream player.
#pragma once

#include "platform/win/types.h"

#include <cstdint>

struct MapDib;
struct tagSTREAM_INFORMATION;

// Play flags the playback exports read.
inline constexpr win::DWORD kPlayGrabFirstFrame = 0x40;
inline constexpr win::DWORD kPlayInformationOnly = 0x80;
// Option flag: the request's second path is used for the information query.
inline constexpr win::DWORD kOptionSecondInfoPath = 0x100000;

// Built by the playback exports for the length of one call; read by the player factory and every
// player's constructor.
struct PLAY_REQUEST {
    const char16_t* path = nullptr;            // the media path or URL
    void* instance = nullptr;                  // the caller's module
    void* window = nullptr;                    // parent of the player's video window
    void* notifyWindow = nullptr;              // receives the notifications; null: the video window
    tagSTREAM_INFORMATION* streamInfo = nullptr;
    void* extraData = nullptr;                 // the media object's extra information, or null
    std::uint32_t extraSize = 0;
    std::uint32_t extraValue = 0;
    std::uint32_t playFlags = 0;
    MapDib* thumbnail = nullptr;               // a copy of the first frame; the player takes it over
    std::uint32_t optionFlags = 0;
    std::uint32_t optionValue = 0;
};

// Three key blocks, each a pointer and its length in bytes.
struct MI_ISDB_KEY {
    void* first = nullptr;
    std::uint32_t firstLength = 0;
    void* second = nullptr;
    std::uint32_t secondLength = 0;
    void* third = nullptr;
    std::uint32_t thirdLength = 0;
};
