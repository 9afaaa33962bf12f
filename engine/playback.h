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
struct MapDib;
namespace player {
class CWindowPlayer;
struct TsProgramInfo;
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

// The settings, streams and interfaces of the player: each export calls the player's operation of
// the same name without "MP" (the proc-amp exports its "ZV" operations) with the values unchanged
// and answers its result; a NULL handle answers E_HANDLE, or E_FAIL where noted. Players without
// the operation answer E_NOTIMPL. The values' meaning lies with the player's filters.

// Audio post-processing.
QZ_EXPORT win::HRESULT MPGetDMOEnable(MPPlayer player, std::intptr_t a, std::intptr_t b, std::intptr_t c);
QZ_EXPORT win::HRESULT MPSetDMOEnable(MPPlayer player, std::intptr_t a, std::intptr_t b, std::intptr_t c);
QZ_EXPORT win::HRESULT MPGetDSPParamter(MPPlayer player, int* count, std::intptr_t a, std::intptr_t b);
QZ_EXPORT win::HRESULT MPSetDSPParamter(MPPlayer player, int count, std::intptr_t v1, std::intptr_t v2,
                                        std::intptr_t v3, std::intptr_t v4, std::intptr_t v5, std::intptr_t v6,
                                        std::intptr_t v7, std::intptr_t v8, std::intptr_t v9, std::intptr_t v10,
                                        std::intptr_t v11, std::intptr_t v12, std::intptr_t v13, std::intptr_t v14,
                                        std::intptr_t v15, std::intptr_t v16, std::intptr_t v17, std::intptr_t v18,
                                        std::intptr_t v19, std::intptr_t v20, std::intptr_t v21, std::intptr_t v22);
QZ_EXPORT win::HRESULT MPGetOwnerSurroundPara(MPPlayer player, int* count, std::intptr_t a);
QZ_EXPORT win::HRESULT MPSetOwnerSurroundPara(MPPlayer player, int count, std::intptr_t v1, std::intptr_t v2,
                                              std::intptr_t v3, std::intptr_t v4, std::intptr_t v5, std::intptr_t v6,
                                              std::intptr_t v7, std::intptr_t v8, std::intptr_t v9);
QZ_EXPORT win::HRESULT MPGetSRSSurroundTXPara(MPPlayer player, int* record, std::uint32_t mask);
QZ_EXPORT win::HRESULT MPSetSRSSurroundTXPara(MPPlayer player, int count, std::intptr_t v1, std::intptr_t v2,
                                              std::intptr_t v3, std::intptr_t v4, std::intptr_t v5, std::intptr_t v6,
                                              std::intptr_t v7, std::uint32_t mask);
QZ_EXPORT win::HRESULT MPGetOwnerChannelsPara(MPPlayer player, int* count, std::intptr_t a, std::intptr_t b);
QZ_EXPORT win::HRESULT MPSetOwnerChannelsPara(MPPlayer player, int count, std::intptr_t v1, std::intptr_t v2,
                                              std::intptr_t v3, std::intptr_t v4, std::intptr_t v5, std::intptr_t v6,
                                              std::intptr_t v7, std::intptr_t v8, std::intptr_t v9, std::intptr_t v10,
                                              std::intptr_t v11, std::intptr_t v12, std::intptr_t v13,
                                              std::intptr_t v14, std::intptr_t v15, std::intptr_t v16,
                                              std::intptr_t v17, std::intptr_t v18, std::intptr_t v19,
                                              std::intptr_t v20, std::intptr_t v21, std::intptr_t v22,
                                              std::intptr_t v23, std::intptr_t v24);
// NULL `out`: E_INVALIDARG.
QZ_EXPORT win::HRESULT MPGetAudioOutputMode(MPPlayer player, int* out);
QZ_EXPORT win::HRESULT MPSetAudioOutputMode(MPPlayer player, int mode);
QZ_EXPORT win::HRESULT MPSetTimeStretchEnable(MPPlayer player, int enable);
QZ_EXPORT win::HRESULT MPSetTimeStretchDegree(MPPlayer player, double degree);
// NULL `mode`: E_INVALIDARG.
QZ_EXPORT win::HRESULT MPSetDuMode(MPPlayer player, win::DWORD* mode);
QZ_EXPORT win::HRESULT MPGetDuMode(MPPlayer player, int* out);
QZ_EXPORT win::HRESULT MPSetEqualizer(MPPlayer player, std::intptr_t a);
QZ_EXPORT win::HRESULT MPGetEqualizer(MPPlayer player, std::intptr_t a);
QZ_EXPORT win::HRESULT MPSetEquLevels(MPPlayer player, std::intptr_t a);
QZ_EXPORT win::HRESULT MPIsSupportAudioEffect(MPPlayer player);

// Video effect, mirror, proc amp and auto enhance.
QZ_EXPORT win::HRESULT MPSetVideoEffect(MPPlayer player, std::intptr_t a, std::intptr_t b, std::intptr_t c,
                                        std::intptr_t d);
QZ_EXPORT win::HRESULT MPSetAutoEnhanceEnable(MPPlayer player, std::intptr_t a);
// NULL `out`: E_INVALIDARG.
QZ_EXPORT win::HRESULT MPGetAutoEnhanceEnable(MPPlayer player, int* out);
// NULL handle or `out`: E_FAIL.
QZ_EXPORT win::HRESULT MPGetVideoEffectOriginalDib(MPPlayer player, void* out);
// A copy of the request's first frame for the caller (FreeMapDib); NULL `out`: E_INVALIDARG.
QZ_EXPORT win::HRESULT MPGetThumbnailData(MPPlayer player, MapDib** out);
QZ_EXPORT win::HRESULT MPSetMirrorXEnable(MPPlayer player, std::intptr_t a);
// NULL `out`: E_INVALIDARG.
QZ_EXPORT win::HRESULT MPGetMirrorXEnable(MPPlayer player, int* out);
QZ_EXPORT win::HRESULT MPIsSupportVideoEffect(MPPlayer player);
QZ_EXPORT win::HRESULT MPZVGetProcAmpEnabled(MPPlayer player);
QZ_EXPORT win::HRESULT MPZVSetProcAmpEnabled(MPPlayer player, std::intptr_t a);
QZ_EXPORT win::HRESULT MPZVGetProcAmpControlRange(MPPlayer player, std::intptr_t a);
QZ_EXPORT win::HRESULT MPZVGetProcAmpControl(MPPlayer player, std::intptr_t a);
QZ_EXPORT win::HRESULT MPZVSetProcAmpControl(MPPlayer player, std::intptr_t a);
QZ_EXPORT win::HRESULT MPGetAutoEnhanceEnabled(MPPlayer player);
QZ_EXPORT win::HRESULT MPSetAutoEnhanceEnabled(MPPlayer player, std::intptr_t a);
QZ_EXPORT win::HRESULT MPGetAutoEnhanceMode(MPPlayer player, std::intptr_t a);
QZ_EXPORT win::HRESULT MPSetAutoEnhanceMode(MPPlayer player, std::intptr_t a);
QZ_EXPORT win::HRESULT MPGetAutoEnhanceControlRange(MPPlayer player, std::intptr_t a);
QZ_EXPORT win::HRESULT MPGetAutoEnhanceControl(MPPlayer player, std::intptr_t a);
QZ_EXPORT win::HRESULT MPSetAutoEnhanceControl(MPPlayer player, std::intptr_t a);

// Programs and streams.
QZ_EXPORT win::HRESULT MPGetTSStreamsCount(MPPlayer player, int* streams, int* programs, int index,
                                           std::intptr_t unused);
// The descriptions of the valid programs, owned by the player; NULL handle or `info`: E_HANDLE.
QZ_EXPORT win::HRESULT MPGetTSStreamsInfo(MPPlayer player, player::TsProgramInfo** info, int* count);
QZ_EXPORT win::HRESULT MPGetCurPragram(MPPlayer player, int* out);
QZ_EXPORT win::HRESULT MPSetCurPragram(MPPlayer player, int position);
QZ_EXPORT win::HRESULT MPSetCurAudioStream(MPPlayer player, int index);
QZ_EXPORT win::HRESULT MPSetCurVideoStream(MPPlayer player, int index);
QZ_EXPORT win::HRESULT MPSetSubtitleEnable(MPPlayer player, int enable);
QZ_EXPORT win::HRESULT MPSetCurSubtitle(MPPlayer player, int index);
// Into the caller's record; NULL handle or `info`: E_HANDLE.
QZ_EXPORT win::HRESULT MPGetOGGStreamsInfo(MPPlayer player, void* info);
QZ_EXPORT win::HRESULT MPGetMKVStreamsInfo(MPPlayer player, void* info);

// Filters and interfaces of the player's graph, each with a reference for the caller; NULL handle
// or `out`: E_HANDLE.
QZ_EXPORT win::HRESULT MPGetZVVIDInterface(MPPlayer player, void** out);
QZ_EXPORT win::HRESULT MPGetZvAudioInterface(MPPlayer player, void** out);
QZ_EXPORT win::HRESULT MPGetAudioEffectHD(MPPlayer player, void** out);
QZ_EXPORT win::HRESULT MPGetTmSplitterInterface(MPPlayer player, void** out);
QZ_EXPORT win::HRESULT MPGetVelRenderIVRFVMRInterface(MPPlayer player, void** out);
QZ_EXPORT win::HRESULT MPGetInformationInterface(MPPlayer player, void** out);
QZ_EXPORT win::HRESULT MPGetInformationExInterface(MPPlayer player, void** out);
QZ_EXPORT win::HRESULT MPGetZvSubtitleFilterInterface(MPPlayer player, void** out);
QZ_EXPORT win::HRESULT MPGetSpecialInterface(MPPlayer player, int id, void** out);

}  // extern "C"
