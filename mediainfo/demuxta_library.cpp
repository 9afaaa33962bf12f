/*
 * Describes MPEG streams with the help of a shared library, libDemuxta.so, loaded at run time from
 * the folder of the module that holds this code. Get loads it once and Load accepts it only if
 * Bind finds each entry point, so Describe can call them without checking. Describe opens the file
 * by path in the library, copies the stream properties into the parser and releases the handle. It
 * then reads the start of the file itself to recognise transport streams with ATSC tables.
 */
#include "mediainfo/demuxta_library.h"

#include "mediainfo/media_file_parser.h"
#include "mediainfo/media_types.h"
#include "mediainfo/mpeg_stream_scan.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>
#include <string_view>
#include <vector>

namespace {

// These select which kind of stream m_streamCounts counts.
constexpr int kVideoStreams = 256, kAudioStreams = 512;
constexpr int kInfo1 = 0x10, kInfo2 = 0x20;
// Stored for MFI_PROP_MPEG_INFO1 when the library has no value for it.
constexpr std::int32_t kDefaultInfo1 = 7;
constexpr std::uint64_t kPacketSearchBytes = 1'048'576;

struct SubtypeName {
    MfiGuid subtype;
    std::u16string_view name;
};

const SubtypeName kAudioNames[] = {
    {GuidOf("E436EB87-524F-11CE-9F53-0020AF0BA770"), u"MPEG-1"},
    {GuidOf("00000050-0000-0010-8000-00AA00389B71"), u"MPEG-1"},
    {GuidOf("E06D802B-DB46-11CF-B4D1-00805F6CBBEA"), u"MPEG-2"},
    {GuidOf("9A4BA8AE-83A0-4994-A670-12EC1E636F6A"), u"MPEG-4"},
    {GuidOf("E06D802C-DB46-11CF-B4D1-00805F6CBBEA"), u"Dolby Digital"},
    {GuidOf("71CFA727-37E4-404A-AEC0-34842532EFF7"), u"Dolby Digital"},
    {GuidOf("D3558EA4-34D1-47F3-A334-506D821F3896"), u"AAC LC"},
    {GuidOf("000000FF-0000-0010-8000-00AA00389B71"), u"ADTS AAC"},
    {GuidOf("EFBCEDF6-F9A9-4134-BBDC-C7F12986B628"), u"BSAC"},
    {GuidOf("E06D8032-DB46-11CF-B4D1-00805F6CBBEA"), u"DVD LPCM"},
    {GuidOf("697AD091-7F64-43CC-86B0-5D190A372E2E"), u"BD LPCM"},
    {GuidOf("0E862B31-1466-4EFD-91F9-3D993D3C0452"), u"HDDVD LPCM"},
};

// Describe also picks the media subtype by comparing these names, so rewording "MPEG-1" here, or
// "Unknown" in NameOf, would change the subtype it reports.
const SubtypeName kVideoNames[] = {
    {GuidOf("E436EB81-524F-11CE-9F53-0020AF0BA770"), u"MPEG-1"},
    {GuidOf("E436EB80-524F-11CE-9F53-0020AF0BA770"), u"MPEG-1"},
    {GuidOf("E06D8026-DB46-11CF-B4D1-00805F6CBBEA"), u"MPEG-2"},
    {GuidOf("629B40AD-AD74-4EF4-A985-F0C8D92E5ECA"), u"VC1"},
    {GuidOf("6F29D2AD-E130-45AA-B42F-F623AD354A90"), u"H.264"},
    {GuidOf("5634504D-0000-0010-8000-00AA00389B71"), u"MPEG-4"},
};

template <std::size_t N>
std::u16string_view NameOf(const SubtypeName (&table)[N], const MfiGuid& subtype)
{
    for (const SubtypeName& row : table)
        if (row.subtype == subtype) return row.name;
    return u"Unknown";
}

}  // namespace

const DemuxtaLibrary* DemuxtaLibrary::Get()
{
    // Runs once, even with several threads calling. A failed load is remembered too: later calls
    // return null without trying again.
    static const std::unique_ptr<DemuxtaLibrary> library = [] {
        Dl_info info{};
        // Asks the dynamic linker which module contains this very function; its path gives the
        // folder to load from.
        if (!dladdr(reinterpret_cast<const void*>(&DemuxtaLibrary::Get), &info) || !info.dli_fname)
            return std::unique_ptr<DemuxtaLibrary>();
        const std::string_view module(info.dli_fname);
        // "/opt/app/module.so" gives "/opt/app". A name without a slash is passed whole, and Load
        // refuses it as not absolute.
        return Load(std::string(module.substr(0, module.rfind('/'))));
    }();
    return library.get();
}

std::unique_ptr<DemuxtaLibrary> DemuxtaLibrary::Load(const std::string& folder)
{
    if (folder.empty() || folder.front() != '/') return nullptr;  // only ever loaded by absolute path
    std::unique_ptr<DemuxtaLibrary> library(new DemuxtaLibrary);
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call, and RTLD_LOCAL keeps
    // the library's symbols from being used to resolve those of others.
    library->m_library = dlopen((folder + "/libDemuxta.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    // Returning null destroys the object, and its destructor closes the handle if the library had
    // been opened.
    if (!library->m_library || !library->Bind()) return nullptr;
    return library;
}

DemuxtaLibrary::~DemuxtaLibrary()
{
    // The bound entry points become invalid here, so none may be called once the object is gone.
    if (m_library) dlclose(m_library);
}

bool DemuxtaLibrary::Bind()
{
    const auto bind = [this](auto& entry, const char* name) {
        // Each entry's own type sets the cast, so a member's declaration must match the library's
        // function exactly; the compiler cannot check it. The chain below stops at the first
        // missing name.
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(m_library, name));
        return entry != nullptr;
    };
    return bind(m_create, "DMXP_Create") && bind(m_release, "DMXP_Release") &&
           bind(m_programCounts, "DMXP_GetProgramCounts") && bind(m_streamCounts, "DMXP_GetStreamCounts") &&
           bind(m_frameRate, "DMXP_GetFrameRate") && bind(m_videoBitrate, "DMXP_GetVideoBitRate") &&
           bind(m_audioBitrate, "DMXP_GetAudioBitRate") && bind(m_aspect, "DMXP_GetAspectRatio") &&
           bind(m_width, "DMXP_GetWidth") && bind(m_height, "DMXP_GetHeight") &&
           bind(m_waveFormat, "DMXP_GetWaveFormat") && bind(m_audioType, "DMXP_GetAudioMediaType") &&
           bind(m_videoType, "DMXP_GetVideoMediaType") && bind(m_duration, "DMXP_GetDuration") &&
           bind(m_property, "DMXP_GetProperty");
}

win::HRESULT DemuxtaLibrary::Describe(MediaFileParser& out, MfiReader& in) const
{
    // No guard object owns this handle, so each return from here to the m_release below has to
    // release it first.
    void* file = m_create(in.Path().c_str());
    if (!file) return win::E_FAIL;
    int videoStreams = 0, audioStreams = 0;
    m_streamCounts(file, kVideoStreams, &videoStreams, 0);
    m_streamCounts(file, kAudioStreams, &audioStreams, 0);
    // Checked before anything is stored, so a file without streams leaves `out` untouched.
    if (videoStreams == 0 && audioStreams == 0) {
        m_release(file);
        return win::E_FAIL;
    }
    std::int64_t units = 0;
    m_duration(file, &units, 0, 0, 1);
    // There are 10,000 units to a millisecond, so 600,000,000 units are stored as 60,000, one
    // minute.
    out.SetLong(MFI_PROP_DURATION, ClampToInt32(units / 10'000));
    out.SetLong(MFI_PROP_MEDIA_TYPE, mediatype::MpegStream);

    if (audioStreams) {
        int bitrate = 0;
        m_audioBitrate(file, &bitrate, 0, 0);
        win::WAVEFORMATEX wave;
        m_waveFormat(file, &wave, 0, 0);
        MfiGuid subtype;
        m_audioType(file, &subtype, 0, 0);
        out.SetLong(MFI_PROP_AUDIO_BITRATE, bitrate);
        out.SetWaveFormat(wave);
        out.SetFlag(MFI_PROP_HAS_AUDIO, true);
        out.SetString(MFI_PROP_AUDIO_CODEC, NameOf(kAudioNames, subtype));
    }
    int subtype = 0;
    if (videoStreams) {
        int width = 0, height = 0, bitrate = 0, x = 0, y = 0;
        double frameRate = 0;
        m_width(file, &width, 0, 0);
        m_height(file, &height, 0, 0);
        m_videoBitrate(file, &bitrate, 0, 0);
        m_frameRate(file, &frameRate, 0, 0);
        m_aspect(file, &x, &y, 0, 0);
        MfiGuid type;
        m_videoType(file, &type, 0, 0);
        out.SetFlag(MFI_PROP_HAS_VIDEO, true);
        out.SetShort(MFI_PROP_WIDTH, width);
        out.SetShort(MFI_PROP_HEIGHT, height);
        out.SetLong(MFI_PROP_VIDEO_BITRATE, bitrate);
        out.SetDouble(MFI_PROP_FRAME_RATE, frameRate);
        // 16 and 9 give about 1.78. A zero `y` leaves the property unset.
        if (y != 0) out.SetDouble(MFI_PROP_ASPECT, double(x) / y);
        const std::u16string_view name = NameOf(kVideoNames, type);
        out.SetString(MFI_PROP_VIDEO_CODEC, name);
        // Fetches a property by id, or nothing when the library returns no pointer. The value is
        // copied out because the pointer's alignment is not known, and the calls must come before
        // m_release, as they need the open file.
        const auto property = [&](int id) -> std::optional<std::int32_t> {
            int length = 0, kind = 0;
            const void* value = nullptr;
            m_property(file, id, &length, &value, &kind, 0, 0);
            if (!value) return std::nullopt;
            std::int32_t v;
            std::memcpy(&v, value, sizeof v);
            return v;
        };
        out.SetShort(MFI_PROP_MPEG_INFO1, property(kInfo1).value_or(kDefaultInfo1));
        // Unlike the first value, this one has no default and stays unset when absent.
        if (const auto info2 = property(kInfo2)) out.SetShort(MFI_PROP_MPEG_INFO2, *info2);
        // 0 means no subtype: the check at the end then leaves the property unset, as it does for
        // a file with audio only.
        subtype = name == u"MPEG-1" ? 100 : name == u"Unknown" ? 0 : 101;
    }
    m_release(file);

    in.SeekTo(0);
    const std::vector<std::uint8_t> head = ReadBlock(in, kPacketSearchBytes);
    // The packet size is tested before it is used. ATSC tables take precedence over the subtype
    // chosen from the video codec, and also give one to files without video.
    if (const auto packetSize = FindTransportPacketSize(head.data(), head.size());
        packetSize && CarriesAtscTables(head.data(), head.size(), *packetSize))
        subtype = 103;
    if (subtype) out.SetLong(MFI_PROP_SUBTYPE, subtype);
    return win::S_OK;
}
