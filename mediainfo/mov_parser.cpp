// QuickTime movies: durations, track kinds (from the media headers), the video size and codec, the sound
// format, the handler names, and the user-data atoms of certain camera firmware that re-type the file as
// an MP4. A zlib-compressed movie header ("cmov") is inflated and read by the same code.
#include "mediainfo/byte_order.h"
#include "mediainfo/code_page.h"
#include "mediainfo/codec_names.h"
#include "mediainfo/iso_media_parser.h"
#include "mediainfo/media_types.h"
#include "mediainfo/memory_stream.h"
#include "mediainfo/mfi_reader.h"
#include "mediainfo/parser_factory.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {

// An inflated movie header larger than this is refused: real ones are a few hundred kilobytes.
constexpr std::uint32_t kMaxInflatedHeader = 64u << 20;

struct FormatName {
    std::uint32_t fourcc;
    std::u16string_view name;
};

constexpr std::uint32_t kMs02 = Fourcc("ms\0\x02"), kMs11 = Fourcc("ms\0\x11"), kMs55 = Fourcc("ms\0\x55");

constexpr FormatName kFormatNames[] = {
    {Fourcc(".mp3"), u"MPEG Layer-3"}, {kMs55, u"MPEG Layer-3"},
    {Fourcc("MAC3"), u"MACE 3:1"},     {Fourcc("MAC6"), u"MACE 6:1"},
    {Fourcc("NONE"), u"UnCompressed"}, {Fourcc("QDM2"), u"QDesign"},
    {Fourcc("QDMC"), u"QDesign"},      {Fourcc("Qclp"), u"Qualcomm PV"},
    {Fourcc("SVQ1"), u"Sorenson video"}, {Fourcc("svqi"), u"Sorenson video"},
    {Fourcc("SVQ3"), u"Sorenson video 3"}, {Fourcc("alaw"), u"aLaw 2:1"},
    {Fourcc("avc1"), u"H.264"},        {Fourcc("cvid"), u"cvid(Cinepak)"},
    {Fourcc("hvc1"), u"HEVC"},         {Fourcc("hev1"), u"HEVC"},
    {Fourcc("dvca"), u"DV Audio"},     {Fourcc("fl32"), u"32-bit floating point"},
    {Fourcc("fl64"), u"64-bit floating point"}, {Fourcc("ima4"), u"IMA 4:1"},
    {Fourcc("in24"), u"24-bit integer"}, {Fourcc("in32"), u"32-bit integer"},
    {Fourcc("mp4a"), u"MPEG4 AAC"},    {kMs02, u"ADPCM"},
    {kMs11, u"ADPCM"},                 {Fourcc("rle "), u"rle(Animation)"},
    {Fourcc("rpza"), u"rpza(Apple Video)"}, {Fourcc("smc "), u"smc(Graphics)"},
    {Fourcc("sowt"), u"16-bit little endian"}, {Fourcc("twos"), u"16-bit big endian"},
    {Fourcc("ulaw"), u".Law 2:1"},
};

// Sample formats that store every sample whole.
constexpr std::uint32_t kWholeSamples[] = {Fourcc("NONE"), Fourcc("raw "), Fourcc("twos"), Fourcc("sowt"), Fourcc("in24"),
                                           Fourcc("in32"), Fourcc("fl32"), Fourcc("fl64"), Fourcc("lpcm")};

std::u16string FormatNameOf(std::uint32_t fourcc)
{
    for (const FormatName& row : kFormatNames)
        if (row.fourcc == fourcc) return std::u16string(row.name);
    return FourccText(fourcc);
}

class MovParser final : public IsoMediaParser {
public:
    win::HRESULT Parse(MfiReader& in) override
    {
        if (!WalkTopLevel(in, in.Position(), in.End())) return win::E_FAIL;
        if (!m_videoFound && !m_audioFound) return win::E_FAIL;
        SetFlag(MFI_PROP_HAS_VIDEO, m_videoFound);
        SetFlag(MFI_PROP_HAS_AUDIO, m_audioFound);
        SetFlag(MFI_PROP_SEEKABLE, true);
        if (!m_typeFromUserData) SetLong(MFI_PROP_MEDIA_TYPE, mediatype::QuickTime);
        SetStreamBitrate(in.GetSize());
        return win::S_OK;
    }

private:
    // The top-level atoms: the first "moov" is the movie, the rest is skipped. A file type that does
    // not name QuickTime makes the file a member of the MP4 family, whose parser reads it.
    bool WalkTopLevel(MfiReader& in, std::uint64_t begin, std::uint64_t end)
    {
        bool ok = true;
        ForEachChild(in, begin, end, [&](const Atom& a) {
            if (a.type == Fourcc("ftyp") && !m_inflating) {
                const std::vector<std::uint32_t> brands = ReadBrands(in, a);
                ok = std::find(brands.begin(), brands.end(), Fourcc("qt  ")) != brands.end();
                return ok;
            }
            if (a.type != Fourcc("moov")) return true;
            ok = ParseMovie(in, a);
            return false;
        });
        return ok;
    }

    bool OnMovieChild(MfiReader& in, const Atom& a) override
    {
        return a.type != Fourcc("cmov") || ReadCompressedMovie(in, a);
    }

    // "cmov": a "dcom" atom naming the compressor (only zlib), then "cmvd" with the inflated size and
    // the compressed bytes. The inflated header is read as a file of its own.
    bool ReadCompressedMovie(MfiReader& in, const Atom& cmov)
    {
        if (m_inflating || !in.SeekTo(cmov.payload)) return false;  // no compressed header inside one
        ReadBE32(in);
        if (ReadBE32(in) != Fourcc("dcom") || ReadBE32(in) != Fourcc("zlib")) return false;
        const std::uint64_t cmvdStart = in.Position();
        const std::uint32_t size = ReadBE32(in);
        if (ReadBE32(in) != Fourcc("cmvd")) return false;
        const std::uint32_t inflatedSize = ReadBE32(in);
        if (size < 12 || cmvdStart + size > cmov.end || inflatedSize == 0 || inflatedSize > kMaxInflatedHeader)
            return false;
        const std::vector<std::uint8_t> packed = ReadBlock(in, size - 12);
        if (packed.size() != size - 12) return false;
        auto inflated = std::make_unique<std::uint8_t[]>(inflatedSize);
        uLongf inflatedLength = inflatedSize;
        if (uncompress(inflated.get(), &inflatedLength, packed.data(), uLong(packed.size())) != Z_OK) return false;
        MfiMemoryStream memory(std::move(inflated), inflatedLength);
        MfiReader header(memory);
        m_inflating = true;
        const bool ok = WalkTopLevel(header, 0, header.End()) && (m_videoFound || m_audioFound);
        m_inflating = false;
        return ok;
    }

    void SetDurations(std::int64_t durationMs) override
    {
        const std::int32_t ms = ClampToInt32(durationMs);
        SetLong(MFI_PROP_DURATION, ms);
        SetLong(MFI_PROP_VIDEO_DURATION, ms);
        SetLong(MFI_PROP_AUDIO_DURATION, ms);
    }

    void OnHandler(MfiReader& in, const Atom& a) override
    {
        // Version and flags, component type, subtype, 12 reserved bytes, then a Pascal-string name.
        if (a.payloadSize() < 25 || !in.SeekTo(a.payload + 8)) return;
        const std::uint32_t subtype = ReadBE32(in);
        Skip(in, 12);
        const std::uint64_t length = std::min<std::uint64_t>(ReadByte(in), a.payloadSize() - 25);
        std::uint8_t text[255];
        const std::u16string name = WidenSystemCodePage(text, ReadBytes(in, text, std::uint32_t(length)));
        if (subtype == Fourcc("vide")) {
            if (!name.empty() && !m_handlerFromUserData) SetString(MFI_PROP_VIDEO_HANDLER, name);
        } else if (subtype == Fourcc("soun")) {
            if (!name.empty()) SetString(MFI_PROP_AUDIO_HANDLER, name);
        } else if (subtype == Fourcc("qtvr")) {
            m_qtvrSeen = true;
            const bool longFields = m_trackHeader[0] == 1;  // version 1 has 64-bit times
            const std::uint32_t width = LoadBE32(m_trackHeader + (longFields ? 88 : 76)) >> 16;
            const std::uint32_t height = LoadBE32(m_trackHeader + (longFields ? 92 : 80)) >> 16;
            if (width && height) {
                SetShort(MFI_PROP_WIDTH, int(width));
                SetShort(MFI_PROP_HEIGHT, int(height));
            }
        }
    }

    void OnMediaInformationChild(const Atom& a) override
    {
        if (a.type == Fourcc("smhd")) m_trackKind = TrackKind::Sound;
        else if (a.type == Fourcc("vmhd")) m_trackKind = TrackKind::Video;
    }

    void OnUserDataChild(const Atom& a) override
    {
        if (a.type == Fourcc("AMBA")) SetFlag(MFI_PROP_AMBA_ATOM, true);
        else if (a.type == Fourcc("QVMI")) SetFlag(MFI_PROP_QVMI_ATOM, true);
        else return;
        SetLong(MFI_PROP_MEDIA_TYPE, mediatype::Mp4Family);
        SetLong(MFI_PROP_SUBTYPE, mediatype::Mp4Subtype);
        SetString(MFI_PROP_VIDEO_HANDLER, u"mbarella avc");
        m_typeFromUserData = true;
        m_handlerFromUserData = true;
    }

    void ReadSampleEntry(MfiReader& in, const Atom& entry, std::uint32_t format) override
    {
        if (m_trackKind == TrackKind::Video) ReadVideo(in, entry, format);
        else if (m_trackKind == TrackKind::Sound) ReadSound(in, entry, format);
    }

    void ReadVideo(MfiReader& in, const Atom& entry, std::uint32_t format)
    {
        m_videoFound = true;
        const VideoEntry v = ReadVideoEntry(in, entry);
        if (v.width && v.height && !m_qtvrSeen) {
            SetShort(MFI_PROP_WIDTH, v.width);
            SetShort(MFI_PROP_HEIGHT, v.height);
        }
        if (const std::u16string name = FormatNameOf(format); !name.empty()) SetString(MFI_PROP_VIDEO_CODEC, name);
        if (format == Fourcc("encv") || format == Fourcc("mp4v")) ReadVisualProfile(in, entry);
    }

    void ReadSound(MfiReader& in, const Atom& entry, std::uint32_t format)
    {
        m_audioFound = true;
        const SoundEntry sound = ReadSoundEntry(in, entry, format);
        SetSoundFormat(sound);
        SetString(MFI_PROP_AUDIO_CODEC, sound.descriptorName.empty() ? FormatNameOf(format) : sound.descriptorName);
        if (const std::uint64_t bitrate = SoundBitrate(sound, format)) SetLong(MFI_PROP_AUDIO_BITRATE, ClampToInt32(std::int64_t(bitrate)));
    }

    // What the codec configuration states; for samples stored whole, their rate; for fixed-size
    // packets, what version 1 says of them. Other compressed sound has no rate the description knows.
    static std::uint64_t SoundBitrate(const SoundEntry& sound, std::uint32_t format)
    {
        const win::WAVEFORMATEX& w = sound.wave;
        if (sound.statedBitrate) return sound.statedBitrate;
        if (std::find(std::begin(kWholeSamples), std::end(kWholeSamples), format) != std::end(kWholeSamples))
            return std::uint64_t(w.nSamplesPerSec) * w.wBitsPerSample * w.nChannels;
        if (format == Fourcc("ulaw") || format == Fourcc("alaw")) return std::uint64_t(w.nSamplesPerSec) * 8 * w.nChannels;
        if (sound.version == 1 && sound.samplesPerPacket)
            return std::uint64_t(w.nSamplesPerSec) * sound.bytesPerFrame * 8 / sound.samplesPerPacket;
        return 0;
    }

    bool m_typeFromUserData = false;
    bool m_handlerFromUserData = false;
    bool m_qtvrSeen = false;
    bool m_inflating = false;
};

}  // namespace

std::unique_ptr<MediaFileParser> MakeMovParser(int, int) { return std::make_unique<MovParser>(); }
