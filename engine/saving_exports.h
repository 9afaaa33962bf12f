// The engine's saving and conversion exports: the saving sessions of Encodrix under the engine's
// names, the compressor catalogue and setting checks, and MEConvertMedia, which converts a stretch
// of one media file into another file whose format follows the target's extension.
//
// Every export answers E_FAIL for a missing session or pointer before it calls Encodrix, unless
// its comment says otherwise.
#pragma once

#include "export/save_start.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

#include <cstdint>

// The start record of MESavingStart and MESavingMedia: the Encodrix start record without the video
// image callback.
struct ME_SAVE_START_INFO {
    std::uint32_t cbSize = sizeof(ME_SAVE_START_INFO);  // not read
    tagSAVE_SETTING_EX* pSaveSetting = nullptr;         // required
    SaveAudioProc pfnAudio = nullptr;
    SaveMapDibProc pfnMapDib = nullptr;
    SaveStateProc pfnState = nullptr;
    void* user = nullptr;
};

// Conversion progress: the percentage done; answering 0 cancels the conversion.
using ConvertProgressProc = int (*)(int percent, void* user);

extern "C" {

// --- sessions ---------------------------------------------------------------------------------------
// Push mode when the record has no callbacks. A missing record or setting: null, and -4 in *hr.
QZ_EXPORT void* MESavingStart(const ME_SAVE_START_INFO* info, win::HRESULT* hr);
// The synchronous save: Encodrix's end code.
QZ_EXPORT int MESavingMedia(const ME_SAVE_START_INFO* info, tagSAVED_FILE_INFO** files, void* cancelEvent);
// 0 when Encodrix answered nonzero, else E_FAIL.
QZ_EXPORT win::HRESULT MESavingStop(void* session);
QZ_EXPORT win::HRESULT MESavingPause(void* session);
QZ_EXPORT win::HRESULT MESavingResume(void* session);
// A null session answers 1.
QZ_EXPORT win::HRESULT MESavingRelease(void* session);
QZ_EXPORT win::HRESULT MESavingUpdateAudio(void* session, const void* data, std::uint32_t length);
QZ_EXPORT win::HRESULT MESavingUpdateAudioWithBuffer(void* session, const void* data, std::uint32_t length,
                                                     void** out, std::uint32_t* outLength);
QZ_EXPORT win::HRESULT MESavingUpdateVideo(void* session, MapDib* frame);
QZ_EXPORT win::HRESULT MESavingEnd(void* session, int discard);
QZ_EXPORT win::HRESULT MESavingGetCurrVideoTime(void* session, int* ms);
QZ_EXPORT win::HRESULT MESavingGetCurrAudioTime(void* session, int* ms);
// need: 0 nothing, 1 audio, 2 video.
QZ_EXPORT win::HRESULT MESavingGetSampleRequirement(void* session, int* need);
QZ_EXPORT win::HRESULT MESavingSetExtraData(void* session, void* data);
QZ_EXPORT win::HRESULT MESetAsyncPriority(void* session, int priority);
QZ_EXPORT win::HRESULT MESetEncodedDataProc(void* session, int (*proc)(const void*, std::uint32_t, void*),
                                            void* user);
QZ_EXPORT win::HRESULT MEGetVideoEncoderInterface(void* session, void** out);
QZ_EXPORT win::HRESULT MEGetSaveSetting(void* session, tagSAVE_SETTING_EX* setting);
// 0 when the session has a list of written files (owned by the session), else E_FAIL.
QZ_EXPORT win::HRESULT MEGetSavedFileInfo(void* session, tagSAVED_FILE_INFO** out);

// --- compressor catalogue and setting checks ----------------------------------------------------------
// Always 0 once the pointer is given; a catalogue that cannot answer gives a count of 0.
QZ_EXPORT win::HRESULT MEGetVideoCompressorNumb(std::uint16_t type, int* count);
QZ_EXPORT win::HRESULT MEGetAudioCompressorNumb(std::uint16_t type, int* count);
// name: 128 units.
QZ_EXPORT win::HRESULT MEGetVideoCompressorName(std::uint16_t type, int index, char16_t* name);
QZ_EXPORT win::HRESULT MEGetAudioCompressorName(std::uint16_t type, int index, char16_t* name);
QZ_EXPORT win::HRESULT MEVideoCompressorQualityExist(const tagSAVE_SETTING_EX* setting);
// The catalogue's answer unchanged: 0 valid, -1, -2 or -3.
QZ_EXPORT win::HRESULT MEIsAVISaveSettingValid(const tagSAVE_SETTING_EX* setting);
// A missing format answers 1.
QZ_EXPORT win::HRESULT MEIsMovAudioFormatValid(const char16_t* name, const win::WAVEFORMATEX* format);
QZ_EXPORT win::HRESULT MEGetWMVVideoFormat(int index, void* a, void* b);
QZ_EXPORT win::HRESULT MEGetWMVAudioFormat(int index, void* a);
QZ_EXPORT win::HRESULT MEGetWMAAudioFormat(int index, void* a);
// Only `b` is checked; the answer unchanged.
QZ_EXPORT win::HRESULT MEQueryWMAAudioFormatSupported(void* a, void* b);

// --- conversion ---------------------------------------------------------------------------------------
// Converts [startMs, stopMs) of `source` (stop 0: to the end) into `target`, whose extension chooses
// the format. A progress callback answering 0 cancels, and no output is left.
QZ_EXPORT win::HRESULT MEConvertMedia(const char16_t* source, const char16_t* target, int startMs, int stopMs,
                                      std::uint16_t compressorIndex, ConvertProgressProc progress, void* user);
// 1 when MEConvertMedia succeeded, else 0.
QZ_EXPORT int MiConvertMedia(const char16_t* source, const char16_t* target, int startMs, int stopMs,
                             std::uint16_t compressorIndex, ConvertProgressProc progress, void* user);

}  // extern "C"
