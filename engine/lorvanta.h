// The media-object exports of the media engine uLorvanta: the counted start-up and shut-down of the
// engine, and media objects (one media file, URL or in-memory picture each) through which callers
// read stream information, frames as pixel maps, audio and a few stream controls.
//
// Every export answers an HRESULT unless said otherwise: E_FAIL for a missing object or pointer
// (E_HANDLE in the stream-control group), 0 when the call was made. Text is UTF-16.
#pragma once

#include "engine/play_request.h"
#include "platform/ingestor/stream_source.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

#include <cstdint>

struct MapDib;
struct tagSTREAM_INFORMATION;

// Handed to the media import library unchanged.
using MediaImportCallback = void* (*)(const char16_t* path, win::DWORD value);

// The start-up record; a null record counts as one of zeros.
struct MI_INIT_INFO {
    std::uint32_t cbSize = sizeof(MI_INIT_INFO);  // `extra` is read only when this covers the whole record
    MediaImportCallback callback = nullptr;
    std::uint32_t flags = 0;
    std::uint32_t versionHi = 0;  // with versionLo, both nonzero: the version word (hi << 16) | lo
    std::uint32_t versionLo = 0;
    std::int32_t extra = 0;
};

extern "C" {

// --- start-up -------------------------------------------------------------------------------------
// The first call starts the engine; later ones only count. Always 0.
QZ_EXPORT win::HRESULT MIInitialize(const MI_INIT_INFO* info);
// Counts one start-up down; the last one tears the engine down. A call without a start-up does
// nothing. Always 0.
QZ_EXPORT win::HRESULT MIUnInitialize();

// --- media objects --------------------------------------------------------------------------------
// width x height: the size frames come at (0 x 0: the picture's own). *hr (when given) receives the
// import library's result, or E_FAIL for a missing path.
QZ_EXPORT CStreamSource* MICreateMediaObject(const char16_t* path, int width, int height, win::DWORD flags,
                                             win::HRESULT* hr);
QZ_EXPORT CStreamSource* MINewCreateMediaObject(const char16_t* path, win::DWORD sizeWord, win::DWORD flags,
                                                win::HRESULT* hr);
// `image`: an HGLOBAL holding a packed DIB; `value`: how long the picture lasts, in ms.
QZ_EXPORT CStreamSource* MICreateImage(void* image, win::DWORD value, win::HRESULT* hr);
QZ_EXPORT CStreamSource* MIGetAnotherMediaObject(const char16_t* path, CStreamSource** object, int value);
QZ_EXPORT win::HRESULT MIReleaseMediaObject(CStreamSource* object);

// The frame shown at positionMs into `frame`, which is cleared first (an earlier frame it held is
// freed): 0 when the record holds a frame, else the media object's result.
QZ_EXPORT win::HRESULT MIGetVideoFrameData(CStreamSource* object, MapDib* frame, win::DWORD positionMs);
// The stream information; the caller sets info->cbSize first.
QZ_EXPORT win::HRESULT MIGetMediaObjectInfo(CStreamSource* object, tagSTREAM_INFORMATION* info);
QZ_EXPORT win::HRESULT MIGetMediaObjectInfomation(const char16_t* path, tagSTREAM_INFORMATION* info);
QZ_EXPORT win::HRESULT MIGetMediaFileInfomation(const char16_t* path, const char16_t* second,
                                                tagSTREAM_INFORMATION* info);

// --- positions, states and formats ----------------------------------------------------------------
QZ_EXPORT win::HRESULT MIAudioSeekTo(CStreamSource* object, int ms);
QZ_EXPORT win::HRESULT MIVideoSeekTo(CStreamSource* object, int ms);
// The PCM of [startMs, endMs) in a new HGLOBAL in *data; "no more samples" becomes E_FAIL.
QZ_EXPORT win::HRESULT MIGetAudioData(CStreamSource* object, int startMs, int endMs, void** data,
                                      win::DWORD* length, const win::WAVEFORMATEX* format);
QZ_EXPORT win::HRESULT MISetAudioState(CStreamSource* object, int state, win::DWORD param);
QZ_EXPORT win::HRESULT MISetVideoState(CStreamSource* object, int state, win::DWORD param);
QZ_EXPORT win::HRESULT MIInitializeAudioStream(CStreamSource* object, const win::WAVEFORMATEX* format,
                                               win::DWORD flags);
QZ_EXPORT win::HRESULT MIInitializeVideoStream(CStreamSource* object, int width, int height, win::DWORD flags);

// --- what the media is ----------------------------------------------------------------------------
QZ_EXPORT win::HRESULT MIIsVideo(CStreamSource* object, int* out, int param);
QZ_EXPORT win::HRESULT MIIsAudio(CStreamSource* object, int* out);
QZ_EXPORT win::HRESULT MIIsImage(CStreamSource* object, int* out);
QZ_EXPORT win::HRESULT MIIsDvd(CStreamSource* object, int* out);
// Into a buffer of 260 units.
QZ_EXPORT win::HRESULT MIGetMediaPath(CStreamSource* object, char16_t* buffer);
QZ_EXPORT win::HRESULT MIGetVideoFrameColorBits(CStreamSource* object, int* out);
QZ_EXPORT win::HRESULT MIGetTotalVideoFrameNumber(CStreamSource* object, int* out);
QZ_EXPORT win::HRESULT MIGetVideoFrameSize(CStreamSource* object, int* width, int* height);
QZ_EXPORT win::HRESULT MIGetVideoOutputFrameSize(CStreamSource* object, int* width, int* height);
// At least one of the two.
QZ_EXPORT win::HRESULT MIGetDurations(CStreamSource* object, int* videoMs, int* audioMs);
QZ_EXPORT win::HRESULT MIGetVideoFrameRate(CStreamSource* object, double* fps);
QZ_EXPORT win::HRESULT MIGetAspectRatio(CStreamSource* object, win::SIZE* aspect);
QZ_EXPORT win::HRESULT MIGetMediaType(CStreamSource* object, int* out, int param);
QZ_EXPORT win::HRESULT MIGetAudioFormat(CStreamSource* object, win::WAVEFORMATEX* format);
QZ_EXPORT win::HRESULT MIGetAudioOutputFormat(CStreamSource* object, win::WAVEFORMATEX* format);
// Two buffers of 128 units.
QZ_EXPORT win::HRESULT MIGetCodecName(CStreamSource* object, char16_t* videoName, char16_t* audioName);
QZ_EXPORT win::HRESULT MIAudioCanBeRendered(CStreamSource* object, int* out);
QZ_EXPORT win::HRESULT MIVideoCanBeRendered(CStreamSource* object, int* out);
QZ_EXPORT win::HRESULT MIIsAudioRendered(CStreamSource* object, int* out);
QZ_EXPORT win::HRESULT MIIsVideoRendered(CStreamSource* object, int* out);
QZ_EXPORT win::HRESULT MIIsValidMediaObject(CStreamSource* object, int* out);

// --- rendering ------------------------------------------------------------------------------------
// rate is clamped to -10..10, volume to 0..100.
QZ_EXPORT win::HRESULT MISetVideoRate(CStreamSource* object, double rate);
QZ_EXPORT win::HRESULT MISetVolume(CStreamSource* object, int volume);
QZ_EXPORT win::HRESULT MISetVideoWindow(CStreamSource* object, ingestor::HWND window, ingestor::Param a,
                                        ingestor::Param b, ingestor::Param c);
QZ_EXPORT win::HRESULT MIGetVideoWindow(CStreamSource* object, ingestor::Param a, ingestor::Param b);
QZ_EXPORT win::HRESULT MISetVideoRect(CStreamSource* object, win::RECT* rect);
QZ_EXPORT win::HRESULT MIEnableVideoVisible(CStreamSource* object, win::BOOL visible);
QZ_EXPORT win::HRESULT MIRepaintRenderedVideo(CStreamSource* object);
QZ_EXPORT win::HRESULT MIHandleMediaEvent(CStreamSource* object, ingestor::Param a, ingestor::Param b,
                                          ingestor::Param c);
QZ_EXPORT win::HRESULT MIGetStreamTime(CStreamSource* object, ingestor::Param out);
QZ_EXPORT win::HRESULT MIPrepairAudioWaveData(CStreamSource* object, int startMs, int endMs);
QZ_EXPORT win::HRESULT MIGetAudioWaveData(CStreamSource* object, ingestor::Param a, ingestor::Param b,
                                          ingestor::Param c, ingestor::Param d, ingestor::Param e);

// --- extra information, discs and streams ---------------------------------------------------------
QZ_EXPORT win::HRESULT MIGetMediaObjectExtraInfo(CStreamSource* object, void* buffer, win::DWORD* size,
                                                 win::DWORD* value);
QZ_EXPORT win::HRESULT MIGetDvdInfo(CStreamSource* object, void* info);
QZ_EXPORT win::HRESULT MISetDvdInfo(CStreamSource* object, void* info);
QZ_EXPORT win::HRESULT MIGetOGGStreamsInfo(CStreamSource* object, ingestor::Param out);
// The stream-control group: E_HANDLE for a missing object.
QZ_EXPORT win::HRESULT MIGetTSStreamsCount(CStreamSource* object, ingestor::Param a, ingestor::Param b,
                                           ingestor::Param c, ingestor::Param d);
QZ_EXPORT win::HRESULT MIGetTSStreamsInfo(CStreamSource* object, void* info, int index);
QZ_EXPORT win::HRESULT MIGetCurPragram(CStreamSource* object, ingestor::Param value);
QZ_EXPORT win::HRESULT MISetCurPragram(CStreamSource* object, ingestor::Param value);
QZ_EXPORT win::HRESULT MISetCurAudioStream(CStreamSource* object, ingestor::Param value);
QZ_EXPORT win::HRESULT MISetCurVideoStream(CStreamSource* object, ingestor::Param value);
QZ_EXPORT win::HRESULT MISetSubtitleEnable(CStreamSource* object, ingestor::Param value);
QZ_EXPORT win::HRESULT MISetCurSubtitle(CStreamSource* object, ingestor::Param value);
QZ_EXPORT win::HRESULT MICalSelItemDuration(CStreamSource* object, ingestor::Param value);
QZ_EXPORT win::HRESULT MIGetMKVStreamsInfo(CStreamSource* object, ingestor::Param value);
QZ_EXPORT win::HRESULT MIGetZvAudioInterface(CStreamSource* object, ingestor::Param value);
QZ_EXPORT win::HRESULT MIGetZVVIDInterface(CStreamSource* object, ingestor::Param value);
QZ_EXPORT win::HRESULT MIGetTmSplitterInterface(CStreamSource* object, ingestor::Param value);
QZ_EXPORT win::HRESULT MIGetMP4SplitterMPEG2VideoInfo(CStreamSource* object, ingestor::Param value);
QZ_EXPORT win::HRESULT MIGetIOPFieldInfo(CStreamSource* object, ingestor::Param value);
QZ_EXPORT win::HRESULT MISetISDBKey(const MI_ISDB_KEY* key);

// --- the machine ----------------------------------------------------------------------------------
// Version words split into major and minor; at least one pointer given.
QZ_EXPORT win::HRESULT MIGetDirectXVersion(win::DWORD* major, win::DWORD* minor);
QZ_EXPORT win::HRESULT MIGetQuickTimeVersion(win::DWORD* major, win::DWORD* minor);
QZ_EXPORT win::HRESULT MIGetWMVCoreVersion(win::DWORD* version, win::DWORD* build);
QZ_EXPORT win::HRESULT MIGetCPUSpeedM(win::DWORD* mhz);
// S_OK when the system's MP3 codec makes MP3 of 16-bit stereo 44,100 Hz sound at 320 kbps, else E_FAIL.
QZ_EXPORT win::HRESULT MPCanOutputWMPMP3();

}  // extern "C"
