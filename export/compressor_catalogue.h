// The compressor catalogue: which video and audio compressors a caller may name for a target, and
// whether a chosen combination will work. The AVI lists hold the compressors that manage a short
// trial output (made in memory); the QuickTime lists are the fixed codec and sound format tables.
// Lists are built once per process on the first question (again while one comes out empty).
#pragma once

#include "export/save_setting.h"

#include <cstdint>

namespace encodrix {

int VideoCompressorCount(std::uint16_t type);
// Copies the name (at most 128 units with its terminator) and answers 1; 0 outside the list.
int VideoCompressorName(std::uint16_t type, int index, char16_t* out);
int AudioCompressorCount(std::uint16_t type);
int AudioCompressorName(std::uint16_t type, int index, char16_t* out);

// 0 valid; -1, -2 or -3 as the AVI writer's creation says. The caller's record is not changed.
int IsAviSaveSettingValid(const tagSAVE_SETTING_EX& setting);
// 1 when the chosen video compressor takes a quality.
int VideoCompressorQualityExists(const tagSAVE_SETTING_EX& setting);
// 1 when QuickTime is started and can write the named sound format (one of the first twelve) from
// the source PCM.
int IsMovAudioFormatValid(const char16_t* name, const win::WAVEFORMATEX* source);

// How many trial outputs the catalogue has made so far in this process.
int CatalogueTrialCount();

}  // namespace encodrix
