// Matroska files: the media type and the codec names of the video and audio tracks. After the
// signature, the seek head is searched for the seek entry of the Tracks element; the Tracks element
// and its track entries are then read element by element (codec ids and private data, track types).
// Element sizes are read whole, whatever their length: writers often give every size eight bytes.
#include "mediainfo/ascii_case.h"
#include "mediainfo/byte_order.h"
#include "mediainfo/codec_names.h"
#include "mediainfo/media_file_parser.h"
#include "mediainfo/media_types.h"
#include "mediainfo/mfi_reader.h"
#include "mediainfo/parser_factory.h"

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <optional>
#include <string>

namespace {

constexpr std::uint32_t kEbmlId = 0x1A45DFA3;
constexpr std::uint32_t kSegmentId = 0x18538067;
constexpr std::uint32_t kSeekHeadId = 0x114D9B74;
constexpr std::uint32_t kTracksId = 0x1654AE6B;
constexpr std::uint16_t kSeekPositionId = 0x53AC;
constexpr std::uint8_t kTrackEntryId = 0xAE;
constexpr std::uint8_t kCodecIdId = 0x86;
constexpr std::uint16_t kCodecPrivateId = 0x63A2;
constexpr std::uint8_t kTrackTypeId = 0x83;

struct CodecIdName {
    std::initializer_list<std::string_view> ids;
    std::u16string_view name;
};

const CodecIdName kCodecIds[] = {
    {{"V_MS/VFW/FOURCC"}, u"VCM"},
    {{"V_UNCOMPRESSED"}, u"Uncompressed"},
    {{"V_MPEG4/ISO/SP", "V_MPEG4/ISO/ASP", "V_MPEG4/ISO/AP", "V_MPEG4/MS/V3"}, u"MPEG-4"},
    {{"V_MPEG4/ISO/AVC"}, u"H264"},
    {{"V_MPEG1"}, u"MPEG-1"},
    {{"V_MPEG2"}, u"MPEG-2"},
    {{"V_REAL/RV10", "V_REAL/RV20", "V_REAL/RV30", "V_REAL/RV40"}, u"Real"},
    {{"V_QUICKTIME"}, u"QuickTime"},
    {{"V_THEORA"}, u"Theora"},
    {{"A_MPEG/L3"}, u"MPEG Layer-3"},
    {{"A_MPEG/L2", "A_MPEG/L1"}, u"MPEG"},
    {{"A_PCM/INT/BIG", "A_PCM/INT/LIT", "A_PCM/FLOAT/IEEE"}, u"PCM"},
    {{"A_MPC"}, u"MPC"},
    {{"A_AC3", "A_AC3/BSID9", "A_AC3/BSID10"}, u"AC3"},
    {{"A_DTS"}, u"DTS"},
    {{"A_VORBIS"}, u"Vorbis"},
    {{"A_FLAC"}, u"Free Lossless"},
    {{"A_REAL", "A_REAL/14_4", "A_REAL/28_8", "A_REAL/COOK", "A_REAL/SIPR", "A_REAL/RALF", "A_REAL/ATRC"}, u"Real"},
    {{"A_MS/ACM"}, u"ACM"},
    {{"A_AAC/MPEG4/LTP", "A_AAC/MPEG4/SSR", "A_AAC/MPEG4/LC/SBR", "A_AAC/MPEG4/LC", "A_AAC/MPEG4/MAIN",
      "A_AAC/MPEG2/SSR", "A_AAC/MPEG2/MAIN", "A_AAC/MPEG2/LC", "A_AAC/MPEG2/LC/SBR", "A_AAC"},
     u"AAC"},
    {{"A_QUICKTIME/QDMC", "A_QUICKTIME/QDM2"}, u"QDesign Music"},
    {{"A_TTA1"}, u"TTA"},
    {{"A_WAVPACK4"}, u"WavPack Lossless"},
};

std::u16string CodecIdText(std::string_view id)
{
    for (const CodecIdName& row : kCodecIds)
        for (std::string_view known : row.ids)
            if (EqualsIgnoringCase(id, known)) return std::u16string(row.name);
    return std::u16string(id.begin(), id.end());
}

class MatroskaParser final : public MediaFileParser {
public:
    MatroskaParser()
    {
        SetLong(MFI_PROP_MEDIA_TYPE, 0);
        SetFlag(MFI_PROP_SEEKABLE, true);
        SetFlag(MFI_PROP_HAS_VIDEO, true);
        SetFlag(MFI_PROP_HAS_AUDIO, true);
    }

    win::HRESULT Parse(MfiReader& in) override
    {
        in.SeekTo(0);
        if (ReadBE32(in) != kEbmlId) {
            SetLong(MFI_PROP_MEDIA_TYPE, 0);
            return win::E_FAIL;
        }
        SetLong(MFI_PROP_MEDIA_TYPE, mediatype::Matroska);
        if (const auto tracks = TracksOffset(in)) {
            in.SeekTo(*tracks);
            if (FindId32(in, kTracksId, 1))
                if (const auto size = VarSize(in)) ReadTracks(in, in.Position() + std::min(*size, in.End() - in.Position()));
        }
        return win::S_OK;
    }

private:
    // Where the Tracks element begins, from the seek entry that points at it; the entry's position is
    // counted from the segment's payload, which begins after the EBML header and the segment header.
    static std::optional<std::uint64_t> TracksOffset(MfiReader& in)
    {
        const auto segment = SegmentPayload(in);
        if (!segment) return std::nullopt;
        in.SeekTo(0);
        if (!FindId32(in, kSeekHeadId, 400) || !FindId32(in, kTracksId, 160) || ReadBE16(in) != kSeekPositionId)
            return std::nullopt;
        const std::uint8_t s = ReadByte(in);
        if (s < 0x81 || s > 0x84) return std::nullopt;
        const std::uint32_t w = ReadBE32(in);
        return (std::uint64_t(w) >> (8 * (4 - (s - 0x80)))) + *segment;
    }

    // An element size as a variable-length integer of 1 to 8 bytes.
    static std::optional<std::uint64_t> VarSize(MfiReader& in)
    {
        const std::uint8_t first = ReadByte(in);
        if (first == 0) return std::nullopt;
        const int length = std::countl_zero(first) + 1;
        std::uint64_t value = first & (0xFF >> length);
        for (int i = 1; i < length; ++i) value = (value << 8) | ReadByte(in);
        return value;
    }

    static std::optional<std::uint64_t> SegmentPayload(MfiReader& in)
    {
        in.SeekTo(4);
        const auto headerSize = VarSize(in);
        if (!headerSize || !Skip(in, std::int64_t(std::min<std::uint64_t>(*headerSize, 1u << 20)))) return std::nullopt;
        if (ReadBE32(in) != kSegmentId || !VarSize(in)) return std::nullopt;
        return in.Position();
    }

    static bool FindId32(MfiReader& in, std::uint32_t id, std::int64_t n)
    {
        for (std::int64_t i = 0; i <= n; ++i) {
            if (ReadBE32(in) == id) return true;
            Skip(in, -3);
        }
        return false;
    }

    // An element's id, one to four bytes long as its first byte says, its length marker kept.
    static std::optional<std::uint32_t> ElementId(MfiReader& in)
    {
        const std::uint8_t first = ReadByte(in);
        const int length = std::countl_zero(first) + 1;
        if (first == 0 || length > 4) return std::nullopt;
        std::uint32_t id = first;
        for (int i = 1; i < length; ++i) id = (id << 8) | ReadByte(in);
        return id;
    }

    struct Element {
        std::uint32_t id;
        std::uint64_t payload, end;
        std::uint64_t size() const { return end - payload; }
    };

    // The element that begins where the reader stands, cut to its parent's end (sizes of unknown
    // length run to it). The reader is left at the element's payload.
    static std::optional<Element> NextElement(MfiReader& in, std::uint64_t parentEnd)
    {
        if (in.Position() >= parentEnd) return std::nullopt;
        const auto id = ElementId(in);
        const auto size = id ? VarSize(in) : std::nullopt;
        const std::uint64_t payload = in.Position();
        if (!size || payload > parentEnd) return std::nullopt;
        return Element{*id, payload, payload + std::min(*size, parentEnd - payload)};
    }

    // The children of Tracks are walked element by element: a byte search would also stop inside
    // checksums and random track ids.
    void ReadTracks(MfiReader& in, std::uint64_t end)
    {
        while (const auto track = NextElement(in, end)) {
            if (track->id == kTrackEntryId) ReadTrackEntry(in, *track);
            in.SeekTo(track->end);
        }
    }

    void ReadTrackEntry(MfiReader& in, const Element& entry)
    {
        std::string codecId;
        std::uint64_t type = 0;
        std::uint8_t codecPrivate[40] = {};
        std::uint64_t privateSize = 0;
        while (const auto e = NextElement(in, entry.end)) {
            if (e->id == kCodecIdId) {
                codecId.resize(std::min<std::uint64_t>(e->size(), 64));
                codecId.resize(ReadBytes(in, codecId.data(), std::uint32_t(codecId.size())));
                codecId.erase(std::find(codecId.begin(), codecId.end(), '\0'), codecId.end());
            } else if (e->id == kTrackTypeId && e->size() <= 8) {
                for (std::uint64_t i = 0; i < e->size(); ++i) type = (type << 8) | ReadByte(in);
            } else if (e->id == kCodecPrivateId) {
                privateSize = e->size();
                ReadBytes(in, codecPrivate, std::uint32_t(std::min<std::uint64_t>(privateSize, sizeof codecPrivate)));
            }
            in.SeekTo(e->end);
        }
        if (codecId.empty()) return;

        std::u16string name = CodecIdText(codecId);
        if (EqualsIgnoringCase(codecId, "V_MS/VFW/FOURCC") && privateSize > 0)
            name = FourccCodecName(LoadBE32(codecPrivate + 16));
        else if (EqualsIgnoringCase(codecId, "A_MS/ACM") && privateSize > 14)
            name = WaveFormatTagName(LoadLE16(codecPrivate));
        if (type == 1) SetString(MFI_PROP_VIDEO_CODEC, name);
        else if (type == 2) SetString(MFI_PROP_AUDIO_CODEC, name);
    }
};

}  // namespace

std::unique_ptr<MediaFileParser> MakeMatroskaParser(int, int) { return std::make_unique<MatroskaParser>(); }
