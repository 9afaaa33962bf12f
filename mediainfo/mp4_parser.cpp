// The ISO media family (MP4, 3GP, 3G2, M4A, M4V): the brand, the durations, the video size and codec
// (with the MPEG-4 visual profile where there is one), and the audio format and codec name from the
// sample descriptions and the elementary stream descriptor. Track kinds come from the sample formats.
#include "mediainfo/byte_cursor.h"
#include "mediainfo/codec_names.h"
#include "mediainfo/iso_media_parser.h"
#include "mediainfo/media_types.h"
#include "mediainfo/mfi_reader.h"
#include "mediainfo/parser_factory.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint32_t kVideoFormats[] = {Fourcc("avc1"), Fourcc("encv"), Fourcc("jpeg"), Fourcc("mp4v"), Fourcc("s263")};
constexpr std::uint32_t kAudioFormats[] = {Fourcc("mp4a"), Fourcc("samr"), Fourcc("sawb")};

template <std::size_t N>
bool OneOf(std::uint32_t value, const std::uint32_t (&set)[N])
{
    return std::find(std::begin(set), std::end(set), value) != std::end(set);
}

int SubtypeOfBrand(std::uint32_t brand)
{
    using namespace mediatype;
    if (brand == Fourcc("3g2a")) return ThreeG2Subtype;
    if (brand == Fourcc("3gp4") || brand == Fourcc("3gp5") || brand == Fourcc("3gp6") || brand == Fourcc("mmp4"))
        return ThreeGpSubtype;
    if (brand == Fourcc("M4A ") || brand == Fourcc("M4B ") || brand == Fourcc("M4P ")) return AacSubtype;
    if (brand == Fourcc("avc1")) return AvcSubtype;
    return Mp4Subtype;
}

class Mp4Parser final : public IsoMediaParser {
public:
    Mp4Parser(int mediaType, int subtype) : m_mediaType(mediaType), m_subtype(subtype) {}

    win::HRESULT Parse(MfiReader& in) override
    {
        bool ok = true;
        ForEachChild(in, 0, in.End(), [&](const Atom& a) {
            if (a.type == Fourcc("ftyp")) {
                m_structureSeen = true;
                m_majorBrand = ReadBE32(in);
                m_subtype = SubtypeOfBrand(m_majorBrand);
                return true;
            }
            if (a.type != Fourcc("moov")) return true;
            m_structureSeen = true;
            ok = ParseMovie(in, a);
            return false;
        });
        // Data without a file type or movie atom is no member of the family, whatever its name says.
        if (!ok || !m_structureSeen) return win::E_FAIL;
        if (!m_videoFound && !m_audioFound) {
            if (m_mediaType == 0) return win::E_FAIL;
            SetLong(MFI_PROP_MEDIA_TYPE, m_mediaType);
            SetLong(MFI_PROP_SUBTYPE, m_subtype);
            return win::S_OK;
        }
        SetStreamBitrate(in.GetSize());
        SetFlag(MFI_PROP_HAS_VIDEO, m_videoFound);
        SetFlag(MFI_PROP_HAS_AUDIO, m_audioFound);
        SetFlag(MFI_PROP_SEEKABLE, true);
        SetLong(MFI_PROP_SUBTYPE, m_subtype);
        SetLong(MFI_PROP_MEDIA_TYPE, mediatype::Mp4Family);
        if (m_majorBrand == Fourcc("qt  ") && !m_userDataMarker) SetLong(MFI_PROP_MEDIA_TYPE, mediatype::QuickTime);
        if (m_audioFound && !m_videoFound) {
            SetLong(MFI_PROP_MEDIA_TYPE, mediatype::OtherAudio);
            SetLong(MFI_PROP_SUBTYPE, mediatype::Mp4Subtype);
        }
        return win::S_OK;
    }

private:
    void SetDurations(std::int64_t longestMs) override { SetLong(MFI_PROP_DURATION, ClampToInt32(longestMs)); }

    void OnUserDataChild(const Atom& a) override
    {
        if (a.type != Fourcc("AMBA") && a.type != Fourcc("QVMI")) return;
        SetString(MFI_PROP_VIDEO_HANDLER, u"mbarella avc");
        m_userDataMarker = true;
    }

    void ReadSampleEntry(MfiReader& in, const Atom& entry, std::uint32_t format) override
    {
        if (OneOf(format, kVideoFormats)) ReadVideo(in, entry, format);
        else if (OneOf(format, kAudioFormats)) ReadAudio(in, entry, format);
    }

    void ReadVideo(MfiReader& in, const Atom& entry, std::uint32_t format)
    {
        m_videoFound = true;
        m_trackKind = TrackKind::Video;
        const VideoEntry v = ReadVideoEntry(in, entry);
        SetShort(MFI_PROP_WIDTH, v.width);
        SetShort(MFI_PROP_HEIGHT, v.height);
        const std::u16string name = format == Fourcc("avc1")   ? u"H.264"
                                    : format == Fourcc("jpeg") ? u"Motion JPEG"
                                    : format == Fourcc("mp4v") ? u"MPEG4 Video"
                                    : format == Fourcc("s263") ? u"H.263"
                                                               : FourccText(format);
        SetString(MFI_PROP_VIDEO_CODEC, name);
        if (format == Fourcc("encv") || format == Fourcc("mp4v")) ReadVisualProfile(in, entry);
    }

    void ReadAudio(MfiReader& in, const Atom& entry, std::uint32_t format)
    {
        m_audioFound = true;
        m_trackKind = TrackKind::Sound;
        // After the 8 bytes of reserved fields and data reference: version, revision and vendor, then
        // channels, sample size, 4 bytes, and the 16.16 sample rate.
        if (!in.SeekTo(entry.payload + 16)) return;
        win::WAVEFORMATEX wave;
        wave.nChannels = ReadBE16(in);
        wave.wBitsPerSample = ReadBE16(in);
        Skip(in, 4);
        wave.nSamplesPerSec = ReadBE32(in) >> 16;
        wave.nBlockAlign = win::WORD(std::uint32_t(wave.wBitsPerSample) * wave.nChannels / 8);
        wave.nAvgBytesPerSec = wave.nSamplesPerSec * wave.nBlockAlign;
        SetWaveFormat(wave);
        SetString(MFI_PROP_AUDIO_CODEC, format == Fourcc("mp4a")   ? u"MPEG4 AAC"
                                        : format == Fourcc("samr") ? u"ARM"
                                                                   : u"AMR-WB");
        if (format == Fourcc("mp4a")) ReadAudioDescriptor(in, entry);
    }

    // The elementary stream descriptor after the 28-byte sound description: descriptors of a tag byte
    // and a length of one to four 7-bit groups.
    void ReadAudioDescriptor(MfiReader& in, const Atom& entry)
    {
        Atom esds;
        if (!ReadAtom(in, entry.payload + 28, entry.end, esds) || esds.type != Fourcc("esds") ||
            esds.end - esds.start <= 8)
            return;
        const std::vector<std::uint8_t> data = ReadBlock(in, esds.payloadSize());
        ByteCursor c(data.data(), data.size());
        c.Skip(4);  // version and flags
        std::uint8_t objectType = 0;
        while (c.Remaining() > 0) {
            const std::uint8_t tag = c.U8();
            std::uint32_t length = 0;
            for (int i = 0; i < 4; ++i) {
                const std::uint8_t b = c.U8();
                length = (length << 7) | (b & 0x7F);
                if (!(b & 0x80)) break;
            }
            if (tag == 3) {
                c.Skip(3);
            } else if (tag == 4) {
                objectType = c.U8();
                c.Skip(8);
                if (const std::uint32_t bitrate = c.BE32(); bitrate != 0 && !c.Exhausted())
                    SetLong(MFI_PROP_AUDIO_BITRATE, ClampToInt32(bitrate));
            } else {
                if (tag == 5) {
                    const auto n = std::min<std::size_t>(length, c.Remaining());
                    const std::u16string_view name = Mpeg4AudioCodecName(objectType, c.Here(), n);
                    if (!name.empty()) SetString(MFI_PROP_AUDIO_CODEC, name);
                }
                return;
            }
            if (c.Exhausted()) return;
        }
    }

    int m_mediaType;
    int m_subtype;
    std::uint32_t m_majorBrand = 0;
    bool m_structureSeen = false;
    bool m_userDataMarker = false;
};

}  // namespace

std::unique_ptr<MediaFileParser> MakeMp4Parser(int mediaType, int subtype)
{
    return std::make_unique<Mp4Parser>(mediaType, subtype);
}
