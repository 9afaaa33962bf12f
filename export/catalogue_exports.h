// The exported catalogue functions of Encodrix: the compressor lists, the setting checks and the
// Windows Media format queries. The engine finds them by name and takes its pointer types from here.
#pragma once

#include "export/save_setting.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

#include <cstdint>

extern "C" {

// Counts and names of the compressors a target may name; a name is copied into `out` (128 wide
// characters) and 1 returned, 0 for an index outside the list.
QZ_EXPORT int GetVideoCompressorNumb(std::uint16_t type);
QZ_EXPORT int GetAudioCompressorNumb(std::uint16_t type);
QZ_EXPORT int GetVideoCompressorName(std::uint16_t type, int index, char16_t* out);
QZ_EXPORT int GetAudioCompressorName(std::uint16_t type, int index, char16_t* out);
// 0 when an AVI setting will save, else -1, -2 or -3.
QZ_EXPORT int IsAVISaveSettingValidEx(tagSAVE_SETTING_EX* setting);
QZ_EXPORT int IsAVISaveSettingValid(const tagSAVE_SETTING* body);
// 1 when the chosen video compressor takes a quality.
QZ_EXPORT int VideoCompressorQualityExistEx(const tagSAVE_SETTING_EX* setting);
QZ_EXPORT int VideoCompressorQualityExist(const tagSAVE_SETTING* body);
// 1 when a movie's sound can be converted from `source` into the named format.
QZ_EXPORT int IsMovAudioFormatValid(const char16_t* name, const win::WAVEFORMATEX* source);

// Formats of the ASF library's profiles (by profile index) and a file's ASF attributes; nonzero
// when the library answered.
QZ_EXPORT int GetWMVVideoFormat(int index, void* videoFormat, void* audioFormat);
QZ_EXPORT int GetWMVAudioFormat(int index, void* audioFormat);
QZ_EXPORT int GetWMAAudioFormat(int index, void* audioFormat);
QZ_EXPORT int GetWMVAttributeFromFile(const char16_t* path, void* attribute);
QZ_EXPORT int QueryWMAAudioFormatSupported(void* a, void* b);

}  // extern "C"
