// The exported session functions of Encodrix, for the libraries that link it.
#pragma once

#include "export/media_writer.h"
#include "export/save_start.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

#include <cstdint>

namespace encodrix {
struct SaveCancelEvent;
}

extern "C" {

QZ_EXPORT int ValidateSaveStart(const tagSAVE_START_INFO* info);
// Push mode when the record has no callbacks; the session or null with the reason in *hr.
QZ_EXPORT void* DSMediaStartEx(const tagSAVE_START_INFO* info, win::HRESULT* hr);
QZ_EXPORT int DSMediaStop(void* session);
QZ_EXPORT int DSMediaPause(void* session);
QZ_EXPORT int DSMediaResume(void* session);
QZ_EXPORT int DSMediaRelease(void* session);
QZ_EXPORT win::HRESULT DSSetAsyncPriority(void* session, int priority);
QZ_EXPORT win::HRESULT DSSavingGetSampleRequirement(void* session, int* need);
QZ_EXPORT win::HRESULT DSSavingUpdateAudio(void* session, const void* data, std::uint32_t bytes);
QZ_EXPORT win::HRESULT DSSavingUpdateVideo(void* session, MapDib* frame);
QZ_EXPORT win::HRESULT DSSavingUpdateAudioWithBuffer(void* session, const void* data, std::uint32_t bytes, void** out,
                                                     std::uint32_t* outBytes);
// discard nonzero: the output is deleted.
QZ_EXPORT win::HRESULT DSSavingEnd(void* session, int discard);
QZ_EXPORT win::HRESULT DSSavingGetCurrVideoTime(void* session, int* ms);
QZ_EXPORT win::HRESULT DSSavingGetCurrAudioTime(void* session, int* ms);
QZ_EXPORT win::HRESULT DSGetSaveSettingEx(void* session, tagSAVE_SETTING_EX* out);
QZ_EXPORT win::HRESULT DSSavingSetExtraData(void* session, void* data);
QZ_EXPORT win::HRESULT DSSetEncodedDataProc(void* session, encodrix::EncodedDataProc proc, void* user);
QZ_EXPORT win::HRESULT DSGetVideoEncoderInterface(void* session, void** out);
QZ_EXPORT tagSAVED_FILE_INFO* DSMediaGetSavedFileInfo(void* session);
QZ_EXPORT int DSMediaSaveEx(const tagSAVE_START_INFO* info, tagSAVED_FILE_INFO** files,
                            encodrix::SaveCancelEvent* cancel);

}  // extern "C"
