/*
 * Keeps one atomic pointer to the table in use; UseImporter swaps it without copying, so a
 * substitute table must outlive the calls made through it.
 */
#include "engine/import_library.h"

#include <atomic>

namespace {

// The entries are matched by position, so their order must follow the fields of ImportLibrary.
constexpr ImportLibrary kIngestor = {
    MediaImportDSoundTest, MediaImportInitialize, DSCreateMediaObjectEx,  DSCreateImageObject, DSGetAnotherMediaObject,
    DSReleaseMediaObject,  IsValidStreamSource,   DSGetObjectStreamInfo, DSGetFileStreamInfo, DSGetMediaFileInfo,
    DSSetISDBKey,          GetDXVersion,          GetQuickTimeVersion,   GetWMVCoreVersion,   GetCPUSpeedM,
};

std::atomic<const ImportLibrary*> g_importer{&kIngestor};

}  // namespace

const ImportLibrary& Importer()
{
    return *g_importer.load();
}

void UseImporter(const ImportLibrary* importer)
{
    g_importer = importer ? importer : &kIngestor;
}

const ImportLibrary& IngestorImporter()
{
    return kIngestor;
}
