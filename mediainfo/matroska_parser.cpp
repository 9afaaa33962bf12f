// Matroska files: the media type and the codec names of the video and audio tracks. The EBML tree is
// not decoded in general: after the signature, short windows of bytes are searched for the elements
// needed (the seek entry of the Tracks element, track entries, codec ids and private data, track types).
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
constexpr std::uint16_t kTrackTypeOfSizeOne = 0x8381;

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
            if (FindId32(in, kTracksId, 1) && VarSize(in)) ReadTracks(in);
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

    static bool FindId8(MfiReader& in, std::uint8_t id, std::int64_t n)
    {
        for (std::int64_t i = 0; i <= n; ++i) {
            std::uint8_t b;
            if (!ReadExact1(in, &b)) return false;
            if (b == id) return true;
        }
        return false;
    }

    static bool FindId16(MfiReader& in, std::uint16_t id, std::int64_t n)
    {
        for (std::int64_t i = 0; i <= n; ++i) {
            if (ReadBE16(in) == id) return true;
            Skip(in, -1);
        }
        return false;
    }

    static bool FindId32(MfiReader& in, std::uint32_t id, std::int64_t n)
    {
        for (std::int64_t i = 0; i <= n; ++i) {
            if (ReadBE32(in) == id) return true;
            Skip(in, -3);
        }
        return false;
    }

    void ReadTracks(MfiReader& in)
    {
        const std::uint64_t end = in.End();
        while (FindId8(in, kTrackEntryId, 16)) {
            const auto size = VarSize(in);
            const std::uint64_t entry = in.Position();
            if (!size || entry >= end) return;
            const std::int64_t n = std::int64_t(std::min(*size, end - entry));
            if (ReadBE16(in) == 0xD781) ReadTrackEntry(in, entry, n);
            in.SeekTo(entry + std::uint64_t(n));
        }
    }

    void ReadTrackEntry(MfiReader& in, std::uint64_t entry, std::int64_t n)
    {
        in.SeekTo(entry);
        if (!FindId8(in, kCodecIdId, n)) return;
        const std::uint8_t size = ReadByte(in);
        if (size < 0x81 || size > 0x8F) return;
        char id[15] = {};
        const std::uint32_t length = ReadBytes(in, id, size - 0x80u);
        const std::string_view codecId(id, length);
        std::u16string name = CodecIdText(codecId);

        if (EqualsIgnoringCase(codecId, "V_MS/VFW/FOURCC") || EqualsIgnoringCase(codecId, "A_MS/ACM")) {
            in.SeekTo(entry);
            if (FindId16(in, kCodecPrivateId, n)) {
                const std::uint64_t privateSize = VarSize(in).value_or(0);
                std::uint8_t header[40] = {};
                if (codecId.front() == 'V' && privateSize > 0) {
                    ReadBytes(in, header, std::uint32_t(std::min<std::uint64_t>(privateSize, 40)));
                    name = FourccCodecName(LoadBE32(header + 16));
                } else if (codecId.front() == 'A' && privateSize > 14) {
                    ReadBytes(in, header, 14);
                    name = WaveFormatTagName(LoadLE16(header));
                }
            }
        }
        in.SeekTo(entry);
        if (!FindId16(in, kTrackTypeOfSizeOne, n)) return;
        const std::uint8_t type = ReadByte(in);
        if (type == 1) SetString(MFI_PROP_VIDEO_CODEC, name);
        else if (type == 2) SetString(MFI_PROP_AUDIO_CODEC, name);
    }
};

}  // namespace

std::unique_ptr<MediaFileParser> MakeMatroskaParser(int, int) { return std::make_unique<MatroskaParser>(); }
