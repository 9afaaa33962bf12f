// The playback exports of the media engine: a player handle per played file or URL, driven by the
// MP exports until MPPlayRelease. A NULL handle answers E_HANDLE, a missing out-pointer E_INVALIDARG.
#pragma once

#include "engine/play_request.h"
#include "platform/win/export.h"
#include "platform/win/global_memory.h"
#include "platform/win/types.h"

#include <cstdint>

class QObject;
class QPainter;
class QWidget;
struct tagSTREAM_INFORMATION;
namespace player {
class CWindowPlayer;
}
using MPPlayer = player::CWindowPlayer*;

// The URL is longer than the engine takes.
inline constexpr win::HRESULT MEDIA_E_URL_TOO_LONG = static_cast<win::HRESULT>(0x8F001040u);
// The player refused the seek.
inline constexpr win::HRESULT MEDIA_E_SEEK = static_cast<win::HRESULT>(0x8F001102u);
// The longest "http://" path a player is made for.
inline constexpr std::size_t kMaxUrlLength = 10240;

extern "C" {

// `window` is the parent of the player's video window; `notifyWindow` receives the notifications.
QZ_EXPORT MPPlayer MPPlayFile2(const char16_t* path, QWidget* window, void* instance, QObject* notifyWindow,
                               win::DWORD playFlags, win::DWORD optionFlags, win::DWORD optionValue, win::HRESULT* hr,
                               int firstFramePosMs, const char16_t* secondPath);
QZ_EXPORT MPPlayer MPPlayFile(const char16_t* path, QWidget* window, void* instance, QObject* notifyWindow,
                              win::DWORD playFlags, win::HRESULT* hr, int firstFramePosMs);
QZ_EXPORT MPPlayer MPPlayURLFile(const char16_t* path, const char16_t* secondPath, QWidget* window, void* instance,
                                 QObject* notifyWindow, win::DWORD playFlags, win::HRESULT* hr);
QZ_EXPORT win::HRESULT MPPlayRelease(MPPlayer player);
QZ_EXPORT win::HRESULT MPSetISDBKey(const MI_ISDB_KEY* key);

QZ_EXPORT win::HRESULT MPPlayStart(MPPlayer player);
QZ_EXPORT win::HRESULT MPPlayPause(MPPlayer player);
QZ_EXPORT win::HRESULT MPPlayResume(MPPlayer player);
QZ_EXPORT win::HRESULT MPPlayStop(MPPlayer player);
QZ_EXPORT win::HRESULT MPPlaySetPosition(MPPlayer player, win::DWORD ms);
QZ_EXPORT win::HRESULT MPPlaySnap(MPPlayer player, win::HGLOBAL* dib, win::DWORD ms);
QZ_EXPORT win::HRESULT MPPlayGetCurrPosition(MPPlayer player, win::DWORD* ms);
QZ_EXPORT win::HRESULT MPPlayGetState(MPPlayer player, win::DWORD* out);
QZ_EXPORT win::HRESULT MPPlayGetDuration(MPPlayer player, win::DWORD* out);
QZ_EXPORT win::HRESULT MPPlayGetVolume(MPPlayer player, win::DWORD* out);
QZ_EXPORT win::HRESULT MPPlayCanFrameStep(MPPlayer player, int* out);
QZ_EXPORT win::HRESULT MPGetDVDAudioDecState(MPPlayer player, int* out);
QZ_EXPORT win::HRESULT MPPlaySetFrameStep(MPPlayer player);
// The volume is clamped to 0..100.
QZ_EXPORT win::HRESULT MPPlaySetVolume(MPPlayer player, int volume);
// Speeds closer to 0 than 0.05 (0 itself excepted) fail; speeds beyond +-100 are clamped.
QZ_EXPORT win::HRESULT MPSetPlaySpeed(MPPlayer player, double speed);
QZ_EXPORT win::HRESULT MPGetPlaySpeed(MPPlayer player, double* speed);
QZ_EXPORT win::HRESULT MPGetSpeedRange(MPPlayer player, double* max, double* min);
QZ_EXPORT win::HRESULT MPSetPlayBound(MPPlayer player, int start, int stop);
QZ_EXPORT win::HRESULT MPPlayRepaint(MPPlayer player, QPainter* painter);
QZ_EXPORT win::HRESULT MPPlayHandleEvent(MPPlayer player, int message, std::intptr_t wParam, std::intptr_t lParam);
// Modes 0 (stretch), 1 (own size when it fits), 2 (fit keeping the aspect).
QZ_EXPORT win::HRESULT MPPlaySetStrechMode(MPPlayer player, win::DWORD mode);
QZ_EXPORT win::HRESULT MPPlayResetWindow(MPPlayer player, QWidget* window);
QZ_EXPORT win::HRESULT MPGetPlayInfo(MPPlayer player, tagSTREAM_INFORMATION* info);
QZ_EXPORT win::HRESULT MPGetPlayExtraInfo(MPPlayer player, void* buffer, std::uint32_t* size, std::uint32_t* value);
QZ_EXPORT win::HRESULT MPSetDeinterlaceParam(MPPlayer player, std::intptr_t a, std::intptr_t b);
// Values of 2 and more are refused.
QZ_EXPORT win::HRESULT MPSetURLSourceBufferSize(MPPlayer player, int value);
QZ_EXPORT win::HRESULT MPGetVideoEffect(MPPlayer player, std::intptr_t a, std::intptr_t b);

}  // extern "C"

// The player's video decoder, for its own settings interfaces.
extern "C" {

// *out receives the decoder filter (an IBaseFilter the caller releases) when the player's graph
// holds one with a video output; a null player or out-pointer answers E_HANDLE.
QZ_EXPORT win::HRESULT MPGetZVVIDInterface(MPPlayer player, void** out);

}  // extern "C"
