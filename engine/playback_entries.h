// The playback exports (MP) that the older interface's playback calls stand on, found in the engine's
// own library by name at the first call, so that each older call answers its failure value while an
// entry is missing. A test may put a table of its own in place.
#pragma once

#include "platform/win/global_memory.h"
#include "platform/win/types.h"

#include <cstdint>

struct tagSTREAM_INFORMATION;

struct PlaybackEntries {
    void* (*playFile)(const char16_t* path, void* window, void* instance, void* notifyWindow, win::DWORD playFlags,
                      win::HRESULT* hr, int firstFramePosMs) = nullptr;
    win::HRESULT (*setPlayBound)(void* player, win::DWORD start, win::DWORD stop) = nullptr;
    win::HRESULT (*setPlaySpeed)(void* player, double speed) = nullptr;
    win::HRESULT (*playStart)(void* player) = nullptr;
    win::HRESULT (*playStop)(void* player) = nullptr;
    win::HRESULT (*playPause)(void* player) = nullptr;
    win::HRESULT (*playResume)(void* player) = nullptr;
    win::HRESULT (*playSetPosition)(void* player, win::DWORD ms) = nullptr;
    win::HRESULT (*playRepaint)(void* player, std::intptr_t value) = nullptr;
    win::HRESULT (*playGetVolume)(void* player, win::DWORD* volume) = nullptr;
    win::HRESULT (*playSetVolume)(void* player, int volume) = nullptr;
    win::HRESULT (*playSetStretchMode)(void* player, win::DWORD mode) = nullptr;
    win::HRESULT (*playResetWindow)(void* player, void* window) = nullptr;
    win::HRESULT (*playRelease)(void* player) = nullptr;
    win::HRESULT (*playSnap)(void* player, win::HGLOBAL* dib, win::DWORD ms) = nullptr;
    win::HRESULT (*playGetState)(void* player, win::DWORD* state) = nullptr;
    win::HRESULT (*playGetCurrPosition)(void* player, win::DWORD* ms) = nullptr;
    win::HRESULT (*getPlayInfo)(void* player, tagSTREAM_INFORMATION* info) = nullptr;
};

// The table in use: the engine's own entries unless a test put another in place.
const PlaybackEntries& Playback();
// Puts `entries` in place (null: the engine's own again).
void UsePlayback(const PlaybackEntries* entries);
