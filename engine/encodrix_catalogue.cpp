#include "engine/encodrix_catalogue.h"

#include "export/session_exports.h"
#include "platform/modules/modules.h"

#include <atomic>
#include <type_traits>



namespace {

EncodrixCatalogue bindEncodrix()
{
    EncodrixCatalogue table;
    // The library that holds the session entries is the one the catalogue lives in.
    const modules::Library library =
        modules::LoadByPath(modules::ModulePath(reinterpret_cast<const void*>(&DSMediaStartEx)));
    if (!library) return table;
    const auto bind = [&library](auto& entry, const char* name) {
        entry = library.function<std::remove_reference_t<decltype(entry)>>(name);
    };
    bind(table.videoCompressorNumb, "GetVideoCompressorNumb");
    bind(table.videoCompressorName, "GetVideoCompressorName");
    bind(table.audioCompressorNumb, "GetAudioCompressorNumb");
    bind(table.audioCompressorName, "GetAudioCompressorName");
    bind(table.videoCompressorQualityExist, "VideoCompressorQualityExist");
    bind(table.isAviSaveSettingValid, "IsAVISaveSettingValid");
    bind(table.isMovAudioFormatValid, "IsMovAudioFormatValid");
    bind(table.wmvVideoFormat, "GetWMVVideoFormat");
    bind(table.wmvAudioFormat, "GetWMVAudioFormat");
    bind(table.wmaAudioFormat, "GetWMAAudioFormat");
    bind(table.queryWmaAudioFormatSupported, "QueryWMAAudioFormatSupported");
    bind(table.wmvAttributeFromFile, "GetWMVAttributeFromFile");
    // The library stays loaded for the process: the entries point into it.
    return table;
}

std::atomic<const EncodrixCatalogue*> g_replacement{nullptr};

}  // namespace

const EncodrixCatalogue& Catalogue()
{
    if (const EncodrixCatalogue* replacement = g_replacement.load()) return *replacement;
    static const EncodrixCatalogue own = bindEncodrix();
    return own;
}

void UseCatalogue(const EncodrixCatalogue* catalogue)
{
    g_replacement = catalogue;
}
