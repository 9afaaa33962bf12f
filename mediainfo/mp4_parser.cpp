// The ISO media family (MP4, 3GP, 3G2, M4A, M4V): the brand, the durations, the video size and codec
// (with the MPEG-4 visual profile where there is one), and the audio format and codec name from the
// sample descriptions and their codec configurations. Track kinds come from the media handlers (from
// the sample formats when a track has none).
#include "mediainfo/codec_names.h"
#include "mediainfo/iso_media_parser.h"
#include "mediainfo/media_types.h"
#include "mediainfo/mfi_reader.h"
#include "mediainfo/parser_factory.h"

#include <algorithm>
#include <vector>

namespace {

// An empty name marks a format whose kind is known but which has no display name. FindFormat still
// matches it, so a track without a handler can be classified, while NameOf falls back to the
// format's text.
struct FormatName {
    std::uint32_t format;
    std::u16string_view name;
};

constexpr FormatName kVideoFormats[] = {
    {Fourcc("avc1"), u"H.264"}, {Fourcc("avc3"), u"H.264"},       {Fourcc("hvc1"), u"HEVC"},
    {Fourcc("hev1"), u"HEVC"},  {Fourcc("av01"), u"AV1"},         {Fourcc("vp09"), u"VP9"},
    {Fourcc("jpeg"), u"Motion JPEG"}, {Fourcc("mp4v"), u"MPEG4 Video"}, {Fourcc("s263"), u"H.263"},
    {Fourcc("encv"), {}},
};
constexpr FormatName kAudioFormats[] = {
    {Fourcc("mp4a"), u"MPEG4 AAC"}, {Fourcc("samr"), u"ARM"},    {Fourcc("sawb"), u"AMR-WB"},
    {Fourcc("alac"), u"ALAC"},      {Fourcc("ac-3"), u"AC3"},    {Fourcc("ec-3"), u"E-AC3"},
    {Fourcc("Opus"), u"Opus"},      {Fourcc("fLaC"), u"FLAC"},   {Fourcc(".mp3"), u"MPEG Layer-3"},
    {Fourcc("enca"), {}},
};

template <std::size_t N>
const FormatName* FindFormat(std::uint32_t format, const FormatName (&table)[N])
{
    const auto it = std::find_if(std::begin(table), std::end(table), [&](const FormatName& f) { return f.format == format; });
    return it == std::end(table) ? nullptr : it;
}

// The name of a sample format: the table's, else the format's text.
template <std::size_t N>
std::u16string NameOf(std::uint32_t format, const FormatName (&table)[N])
{
    const FormatName* f = FindFormat(format, table);
    return f && !f->name.empty() ? std::u16string(f->name) : FourccText(format);
}

// Judges by one brand alone. Anything unlisted, including the 0 passed for an empty brand list,
// yields the plain MP4 subtype.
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

// Parse does not clear m_typeSeen and m_structureSeen, so each file needs its own object. Within a
// track, OnHandler has to run before ReadSampleEntry for the handler to decide the kind.
class Mp4Parser final : public IsoMediaParser {
public:
    Mp4Parser(int mediaType, int subtype) : m_mediaType(mediaType), m_subtype(subtype) {}

    win::HRESULT Parse(MfiReader& in) override
    {
        bool ok = true;
        // The callback returns true to go on and false to stop. The walk ends at the first "moov",
        // so a file type atom counts only when it stands before that.
        ForEachChild(in, 0, in.End(), [&](const Atom& a) {
            if (a.type == Fourcc("ftyp")) {
                m_structureSeen = true;
                m_typeSeen = true;
                const std::vector<std::uint32_t> brands = ReadBrands(in, a);
                // The first brand replaces the constructor's subtype even when it is not
                // recognised: a caller's ThreeGpSubtype becomes Mp4Subtype if the first brand is
                // "isom".
                m_subtype = SubtypeOfBrand(brands.empty() ? 0 : brands.front());
                // Unlike the subtype, this takes in the whole list, so a file naming QuickTime as
                // a later brand is refused too.
                m_quickTimeBrand = std::find(brands.begin(), brands.end(), Fourcc("qt  ")) != brands.end();
                return true;
            }
            if (a.type != Fourcc("moov")) return true;
            m_structureSeen = true;
            ok = ParseMovie(in, a);
            // Fragments are consulted only when the movie header left the duration at 0, and are
            // looked for from the end of "moov" onwards.
            if (ok && IsFragmented() && DurationMs() == 0) ReadMovieFragments(in, a.end, in.End());
            return false;
        });
        // Data without a file type or movie atom is no member of the family, whatever its name says.
        // QuickTime movies (their brand says so, or older ones have no file type atom) are left to
        // the QuickTime parser, which comes next in the chain.
        if (!ok || !m_structureSeen || m_quickTimeBrand || !m_typeSeen) return win::E_FAIL;
        // Without a video or audio track, a nonzero media type from the caller still makes the
        // parse succeed, with just the type and subtype set at this point. With 0 there is nothing
        // to report, so it fails.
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
        // Has to follow the general settings above, which it replaces: for an audio-only "M4A "
        // file the brand gave AacSubtype, but Mp4Subtype is what gets reported.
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
    }

    // The track's kind: its media handler's.
    void OnHandler(MfiReader& in, const Atom& a) override
    {
        // The handler type takes four bytes after the first eight, hence the minimum of 12. A
        // shorter atom leaves the kind as it was, so ReadSampleEntry may have to go by the format.
        if (a.payloadSize() < 12 || !in.SeekTo(a.payload + 8)) return;
        const std::uint32_t handler = ReadBE32(in);
        m_trackKind = handler == Fourcc("vide") ? TrackKind::Video
                      : handler == Fourcc("soun") ? TrackKind::Sound
                                                  : TrackKind::Other;
    }

    void ReadSampleEntry(MfiReader& in, const Atom& entry, std::uint32_t format) override
    {
        TrackKind kind = m_trackKind;
        // The format decides only while the kind is Unknown: "samr" makes the track sound, and a
        // format in neither table makes it Other, which is ignored. A handler that led to Other is
        // final, even if the format is listed.
        if (kind == TrackKind::Unknown) kind = FindFormat(format, kVideoFormats) ? TrackKind::Video
                                               : FindFormat(format, kAudioFormats) ? TrackKind::Sound
                                                                             : TrackKind::Other;
        if (kind == TrackKind::Video) ReadVideo(in, entry, format);
        else if (kind == TrackKind::Sound) ReadAudio(in, entry, format);
    }

    void ReadVideo(MfiReader& in, const Atom& entry, std::uint32_t format)
    {
        m_videoFound = true;
        m_trackKind = TrackKind::Video;
        const VideoEntry v = ReadVideoEntry(in, entry);
        SetShort(MFI_PROP_WIDTH, v.width);
        SetShort(MFI_PROP_HEIGHT, v.height);
        SetString(MFI_PROP_VIDEO_CODEC, NameOf(format, kVideoFormats));
        if (format == Fourcc("encv") || format == Fourcc("mp4v")) ReadVisualProfile(in, entry);
    }

    void ReadAudio(MfiReader& in, const Atom& entry, std::uint32_t format)
    {
        m_audioFound = true;
        m_trackKind = TrackKind::Sound;
        const SoundEntry sound = ReadSoundEntry(in, entry, format);
        SetSoundFormat(sound);
        // The descriptor's name goes first because "mp4a" can hold codecs other than AAC, which
        // the table would all call AAC.
        SetString(MFI_PROP_AUDIO_CODEC,
                  sound.descriptorName.empty() ? NameOf(format, kAudioFormats) : sound.descriptorName);
        // A rate of 0 means none was stated, and the property is then not written here.
        if (sound.statedBitrate) SetLong(MFI_PROP_AUDIO_BITRATE, ClampToInt32(sound.statedBitrate));
    }

    int m_mediaType;
    int m_subtype;
    bool m_quickTimeBrand = false;
    bool m_typeSeen = false;
    bool m_structureSeen = false;
};

}  // namespace

std::unique_ptr<MediaFileParser> MakeMp4Parser(int mediaType, int subtype)
{
    return std::make_unique<Mp4Parser>(mediaType, subtype);
}
