// The compressor catalogue and Windows Media queries of Encodrix, found in the loaded library by name
// at the first question, so that the engine's exports answer their failure values when an entry is
// missing. A test may put a table of its own in place.
#pragma once

#include "export/save_setting.h"
#include "platform/win/types.h"

#include <cstdint>

struct EncodrixCatalogue {
    int (*videoCompressorNumb)(std::uint16_t type) = nullptr;
    int (*videoCompressorName)(std::uint16_t type, int index, char16_t* name) = nullptr;
    int (*audioCompressorNumb)(std::uint16_t type) = nullptr;
    int (*audioCompressorName)(std::uint16_t type, int index, char16_t* name) = nullptr;
    int (*videoCompressorQualityExist)(const tagSAVE_SETTING* body) = nullptr;
    int (*isAviSaveSettingValid)(const tagSAVE_SETTING* body) = nullptr;
    int (*isMovAudioFormatValid)(const char16_t* name, const win::WAVEFORMATEX* format) = nullptr;
    int (*wmvVideoFormat)(int index, void* a, void* b) = nullptr;
    int (*wmvAudioFormat)(int index, void* a) = nullptr;
    int (*wmaAudioFormat)(int index, void* a) = nullptr;
    int (*queryWmaAudioFormatSupported)(void* a, void* b) = nullptr;
    int (*wmvAttributeFromFile)(const char16_t* path, void* attribute) = nullptr;
};

// The table in use: Encodrix's own entries unless a test put another in place.
const EncodrixCatalogue& Catalogue();
// Puts `catalogue` in place (null: Encodrix's own again).
void UseCatalogue(const EncodrixCatalogue* catalogue);
