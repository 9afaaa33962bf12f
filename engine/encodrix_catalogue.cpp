/*
 * Fills a table of function pointers by name from the library that contains DSMediaStartEx, once,
 * when Catalogue() first needs it. An entry that is not found is null, so callers must test a
 * pointer before calling through it. UseCatalogue keeps the address it is given and copies
 * nothing, so that table must outlive its use.
 */
#include "engine/encodrix_catalogue.h"

#include "engine/entry_table.h"
#include "export/session_exports.h"

namespace {

void fill(const modules::Library& library, EncodrixCatalogue& table)
{
    // The lookup goes by name alone and checks no types, so each string must name the function
    // whose type the field was declared with.
    BindEntry(library, table.videoCompressorNumb, "GetVideoCompressorNumb");
    BindEntry(library, table.videoCompressorName, "GetVideoCompressorName");
    BindEntry(library, table.audioCompressorNumb, "GetAudioCompressorNumb");
    BindEntry(library, table.audioCompressorName, "GetAudioCompressorName");
    BindEntry(library, table.videoCompressorQualityExist, "VideoCompressorQualityExist");
    BindEntry(library, table.isAviSaveSettingValid, "IsAVISaveSettingValid");
    BindEntry(library, table.isMovAudioFormatValid, "IsMovAudioFormatValid");
    BindEntry(library, table.wmvVideoFormat, "GetWMVVideoFormat");
    BindEntry(library, table.wmvAudioFormat, "GetWMVAudioFormat");
    BindEntry(library, table.wmaAudioFormat, "GetWMAAudioFormat");
    BindEntry(library, table.queryWmaAudioFormatSupported, "QueryWMAAudioFormatSupported");
    BindEntry(library, table.wmvAttributeFromFile, "GetWMVAttributeFromFile");
}

// The library that holds the session entries is the one the catalogue lives in.
EntryTable<EncodrixCatalogue>& table()
{
    static EntryTable<EncodrixCatalogue> entries(reinterpret_cast<const void*>(&DSMediaStartEx), fill);
    return entries;
}

}  // namespace

const EncodrixCatalogue& Catalogue()
{
    return table().Get();
}

void UseCatalogue(const EncodrixCatalogue* catalogue)
{
    table().Replace(catalogue);
}
