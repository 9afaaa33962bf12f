// The compressor catalogue and Windows Media queries of Encodrix, found in the loaded library by name
// at the first question, so that the engine's exports answer their failure values when an entry is
// missing. A test may put a table of its own in place.
#pragma once

#include "export/catalogue_exports.h"

// Each entry has the type of the export it is bound to.
struct EncodrixCatalogue {
    decltype(&GetVideoCompressorNumb) videoCompressorNumb = nullptr;
    decltype(&GetVideoCompressorName) videoCompressorName = nullptr;
    decltype(&GetAudioCompressorNumb) audioCompressorNumb = nullptr;
    decltype(&GetAudioCompressorName) audioCompressorName = nullptr;
    decltype(&VideoCompressorQualityExist) videoCompressorQualityExist = nullptr;
    decltype(&IsAVISaveSettingValid) isAviSaveSettingValid = nullptr;
    decltype(&IsMovAudioFormatValid) isMovAudioFormatValid = nullptr;
    decltype(&GetWMVVideoFormat) wmvVideoFormat = nullptr;
    decltype(&GetWMVAudioFormat) wmvAudioFormat = nullptr;
    decltype(&GetWMAAudioFormat) wmaAudioFormat = nullptr;
    decltype(&QueryWMAAudioFormatSupported) queryWmaAudioFormatSupported = nullptr;
    decltype(&GetWMVAttributeFromFile) wmvAttributeFromFile = nullptr;
};

// The table in use: Encodrix's own entries unless a test put another in place.
const EncodrixCatalogue& Catalogue();
// Puts `catalogue` in place (null: Encodrix's own again).
void UseCatalogue(const EncodrixCatalogue* catalogue);
