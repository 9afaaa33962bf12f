// The entry points of the media import library that the engine calls, gathered in one table so
// that the engine's own behaviour around them (start-up, retries, argument checks) can be tested
// with a stand-in.
#pragma once

#include "platform/ingestor/ingestor.h"

struct ImportLibrary {
    decltype(&MediaImportDSoundTest) dsoundTest;
    decltype(&MediaImportInitialize) initialize;
    decltype(&DSCreateMediaObjectEx) createMediaObject;
    decltype(&DSCreateImageObject) createImageObject;
    decltype(&DSGetAnotherMediaObject) anotherMediaObject;
    decltype(&DSReleaseMediaObject) releaseMediaObject;
    decltype(&IsValidStreamSource) isValidObject;
    decltype(&DSGetObjectStreamInfo) objectStreamInfo;
    decltype(&DSGetFileStreamInfo) fileStreamInfo;
    decltype(&DSGetMediaFileInfo) mediaFileInfo;
    decltype(&DSSetISDBKey) setIsdbKey;
    decltype(&GetDXVersion) directXVersion;
    decltype(&GetQuickTimeVersion) quickTimeVersion;
    decltype(&GetWMVCoreVersion) windowsMediaVersion;
    decltype(&GetCPUSpeedM) cpuSpeed;
};

// The table in use: the media import library's own unless a test put another in place.
const ImportLibrary& Importer();
// Puts `importer` in place (null: the library's own again).
void UseImporter(const ImportLibrary* importer);
// The library's own table.
const ImportLibrary& IngestorImporter();
