#include "export/compressor_classes.h"

#include "platform/dshow/ffmpeg_encoder.h"
#include "platform/dshow/registry.h"
#include "platform/mediasink/encoder_table.h"

#include <cctype>
#include <mutex>

namespace encodrix {
namespace {

using mediasink::EncoderEntry;
using mediasink::MediaKind;

// Our own class ids for the compressors: this base with the first word made from the name.
constexpr dshow::GUID kCompressorClassBase = dshow::Guid("00000000-9E41-4C57-B1D3-6A0C2F7E5B18");

dshow::GUID ClassIdFor(const char* name)
{
    std::uint32_t hash = 2166136261u;  // FNV-1a over the name in lower case
    for (const char* c = name; *c; ++c) hash = (hash ^ std::uint32_t(std::tolower(static_cast<unsigned char>(*c)))) * 16777619u;
    dshow::GUID id = kCompressorClassBase;
    id.Data1 = hash;
    return id;
}

std::uint32_t FourCCOf(const char* tag)
{
    if (std::char_traits<char>::length(tag) != 4) return 0;
    return dshow::MakeFourCC(tag[0], tag[1], tag[2], tag[3]);
}

dshow::FilterClass CompressorClass(const EncoderEntry& entry, const std::string& encoder)
{
    const bool video = entry.kind == MediaKind::Video;
    dshow::FilterClass compressor;
    compressor.clsid = ClassIdFor(entry.name);
    compressor.name = QString::fromLatin1(entry.name);
    compressor.merit = dshow::MERIT_DO_NOT_USE;  // placed by name, never by the graph on its own
    if (video) {
        compressor.inputTypes = {{dshow::MEDIATYPE_Video, dshow::MEDIASUBTYPE_RGB24}, {dshow::MEDIATYPE_Video, dshow::MEDIASUBTYPE_RGB32}};
    } else {
        compressor.inputTypes = {{dshow::MEDIATYPE_Audio, dshow::MEDIASUBTYPE_PCM}};
    }
    compressor.categories = {video ? dshow::CLSID_VideoCompressorCategory : dshow::CLSID_AudioCompressorCategory};
    const AVMediaType kind = video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    const std::uint32_t fourcc = video ? FourCCOf(entry.tag) : 0;
    compressor.create = [kind, encoder, fourcc](const dshow::CLSID& clsid) {
        return dshow::ComPtr<dshow::IBaseFilter>(new dshow::FfmpegEncoder(clsid, kind, encoder, fourcc));
    };
    return compressor;
}

}  // namespace

void RegisterCompressorClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < mediasink::EncoderEntryCount(); ++i) {
            const EncoderEntry& entry = mediasink::EncoderEntryAt(i);
            if (!(entry.lists & mediasink::ListAvi)) continue;
            const std::string encoder = mediasink::AvailableEncoder(entry);
            if (!encoder.empty()) dshow::FilterRegistry::instance().add(CompressorClass(entry, encoder));
        }
    });
}

namespace {
// The compressors are there as soon as the saving engine is loaded.
[[maybe_unused]] const bool g_registered = (RegisterCompressorClasses(), true);
}  // namespace

}  // namespace encodrix
