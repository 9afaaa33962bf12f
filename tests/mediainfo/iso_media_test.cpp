// QuickTime movies and the MP4 family, built atom by atom.
#include "mediainfo/media_types.h"
#include "tests/mediainfo/parse_helpers.h"

#include <zlib.h>

using namespace mediatest;

namespace {

// A version 0 header: 12 bytes of version, flags and dates, then 32-bit scale and duration. The
// length in seconds is duration / scale.
Bytes Mvhd(std::uint32_t scale, std::uint32_t duration)
{
    return Atom("mvhd", Bytes().zeros(12).be32(scale).be32(duration).zeros(80));
}

// Starts like the movie header but gives the track's own time scale; the last four bytes are
// language and quality.
Bytes Mdhd(std::uint32_t scale, std::uint32_t duration) { return Atom("mdhd", Bytes().zeros(12).be32(scale).be32(duration).be32(0)); }

// The name is a counted string with a single length byte, so it can have at most 255 characters.
Bytes Hdlr(std::string_view subtype, std::string_view name)
{
    return Atom("hdlr", Bytes().be32(0).text("mhlr").text(subtype).zeros(12).u8(name.size()).text(name));
}

// The fixed part is 78 bytes, with width and height at offsets 24 and 26. Child atoms such as
// "esds" must start right after it, so changing the padding would hide them from the parser.
Bytes VideoEntry(std::string_view format, int width, int height, const Bytes& children = {})
{
    return Atom(format, Bytes().zeros(6).be16(1).zeros(16).be16(width).be16(height).zeros(50).add(children));
}

// The fixed part is 28 bytes. The rate is a 16.16 fixed-point number, hence the shift, and must be
// below 65,536 to fit: 44,100 and 48,000 both do.
Bytes SoundEntry(std::string_view format, int channels, int bits, std::uint32_t rate, const Bytes& children = {})
{
    return Atom(format, Bytes().zeros(6).be16(1).zeros(8).be16(channels).be16(bits).be16(0).be16(0).be32(rate << 16).add(children));
}

// Describes one track for Trak. The duration counts in units of scale, so 44,100 at scale 44,100
// is one second. An empty handler leaves the "hdlr" atom out altogether, which the tests use to
// see how a track is classified without one.
struct Track {
    Bytes entry;
    std::uint32_t samples;
    std::uint32_t scale = 1000, duration = 1000;
    std::string_view mediaHeader = "vmhd";  // QuickTime's track kind
    Bytes handler = {};
};

// Nests the atoms from the inside out, because each atom's size depends on its finished content.
// The sample size table has the common size 0 and a count but no sizes after it: the count is what
// the frame rates are worked out from.
Bytes Trak(const Track& t)
{
    const Bytes stbl = Atom("stbl", Bytes()
                                        .add(Atom("stsd", Bytes().be32(0).be32(1).add(t.entry)))
                                        .add(Atom("stsz", Bytes().be32(0).be32(0).be32(t.samples))));
    const Bytes minf = Atom("minf", Bytes().add(Atom(t.mediaHeader, Bytes().zeros(12))).add(stbl));
    const Bytes mdia = Atom("mdia", Bytes().add(Mdhd(t.scale, t.duration)).add(t.handler).add(minf));
    return Atom("trak", Bytes().add(Atom("tkhd", Bytes().zeros(84))).add(mdia));
}

Bytes Moov(const Bytes& children) { return Atom("moov", children); }
// The major brand is the caller's, and "isom" is the only compatible brand. A test that needs
// another compatible brand builds the atom itself.
Bytes Ftyp(std::string_view brand) { return Atom("ftyp", Bytes().text(brand).be32(0).text("isom")); }

// The movie of the worked example: movie header 600 / 36,000 (what is shown: 60 seconds), a video
// track of 1,830 samples over 61 seconds.
Bytes ExampleMovie(const Bytes& more = {})
{
    // 1,830 samples over the track's 61 seconds are exactly 30 frames per second; over the movie
    // header's 60 seconds they would be 30.5. The two lengths differ so that a test can tell which
    // one was used.
    Track video{VideoEntry("jpeg", 320, 240), 1830, 1000, 61000, "vmhd", Hdlr("vide", "VideoHandler")};
    return Moov(Bytes().add(Mvhd(600, 36000)).add(Trak(video)).add(more));
}

// Packs a whole movie atom as zlib data inside another movie atom. A claimedSize of 0 means the
// true inflated size; another value is written as given, to test a header that lies about it.
Bytes CompressedMovie(const Bytes& inner, std::string_view compressor = "zlib", std::uint32_t claimedSize = 0)
{
    std::vector<std::uint8_t> packed(compressBound(uLong(inner.size())));
    uLongf packedSize = uLongf(packed.size());
    compress2(packed.data(), &packedSize, inner.data.data(), uLong(inner.size()), 9);
    // compressBound is the worst case; compress2 has since stored the real length in packedSize,
    // and the unused tail must not go into the atom.
    packed.resize(packedSize);
    const Bytes cmvd = Atom("cmvd", Bytes().be32(claimedSize ? claimedSize : inner.size()).bytes(packed));
    return Moov(Atom("cmov", Bytes().add(Atom("dcom", Bytes().text(compressor))).add(cmvd)));
}

// Shared by the plain, compressed and large-file tests, so all of them must give the same answers.
// The audio duration is 60,000 too although there is no sound track: all three come from the movie
// header, 36,000 / 600 seconds.
void ExpectExampleMovie(const MediaFileParser& p)
{
    for (int id : {MFI_PROP_DURATION, MFI_PROP_VIDEO_DURATION, MFI_PROP_AUDIO_DURATION}) EXPECT_EQ(Int(p, id), 60'000) << id;
    EXPECT_EQ(Real(p, MFI_PROP_FRAME_RATE), 30.0);
    EXPECT_EQ(Int(p, MFI_PROP_WIDTH), 320);
    EXPECT_EQ(Int(p, MFI_PROP_HEIGHT), 240);
    EXPECT_EQ(Text(p, MFI_PROP_VIDEO_CODEC), u"jpeg");
    EXPECT_EQ(Int(p, MFI_PROP_HAS_VIDEO), 1);
    EXPECT_EQ(Int(p, MFI_PROP_HAS_AUDIO), 0);
}

}  // namespace

TEST(MovParser, DurationsFrameRateAndHandler)
{
    // An empty "wide" atom comes first, so the parser has to step over it to find the movie.
    const Bytes file = Bytes().add(Atom("wide")).add(ExampleMovie());
    const auto p = Recognise(file, mediatype::QuickTime);
    ASSERT_TRUE(p);
    ExpectExampleMovie(*p);
    EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::QuickTime);
    EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_HANDLER), u"VideoHandler");
    // The division comes first and drops the remainder, so the rate is a whole number of
    // thousands, and 0 for a file below 7,500 bytes such as this one. Reordering the sum would
    // change the expected value.
    EXPECT_EQ(Int(*p, MFI_PROP_VIDEO_BITRATE), std::int64_t(file.size() * 8 / 60000 * 1000));
}

// An "AMBA" atom in the user data is enough, even when empty. The movie is then reported as MP4,
// and the handler text is no longer the "VideoHandler" that the track carries.
TEST(MovParser, CameraUserDataRetypesTheMovie)
{
    const auto p = Recognise(ExampleMovie(Atom("udta", Atom("AMBA"))), mediatype::QuickTime);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::Mp4Family);
    EXPECT_EQ(Int(*p, MFI_PROP_SUBTYPE), mediatype::Mp4Subtype);
    EXPECT_EQ(Int(*p, MFI_PROP_AMBA_ATOM), 1);
    EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_HANDLER), u"mbarella avc");
}

TEST(MovParser, SoundDescriptionGivesRatesFromAllChannels)
{
    struct Case {
        int channels;
        std::uint32_t bytesPerSecond;
    };
    // Bytes per second are rate x 2 bytes x channels: 44,100 x 2 x 1 = 88,200, and twice that for
    // stereo. The bit rate is eight times as much.
    for (const Case c : {Case{1, 88'200}, Case{2, 176'400}}) {
        Track sound{SoundEntry("twos", c.channels, 16, 44100), 100, 44100, 44100, "smhd", Hdlr("soun", "SoundHandler")};
        const auto p = Recognise(Moov(Trak(sound)), mediatype::QuickTime);
        ASSERT_TRUE(p);
        const win::WAVEFORMATEX w = Wave(*p);
        EXPECT_EQ(w.nSamplesPerSec, 44100u);
        EXPECT_EQ(w.nBlockAlign, 2 * c.channels);
        EXPECT_EQ(w.nAvgBytesPerSec, c.bytesPerSecond);
        EXPECT_EQ(Int(*p, MFI_PROP_AUDIO_BITRATE), std::int64_t(c.bytesPerSecond) * 8);
        EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"16-bit big endian");
        EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_HANDLER), u"SoundHandler");
        EXPECT_EQ(Int(*p, MFI_PROP_HAS_VIDEO), 0);
    }
}

TEST(MovParser, CompressedMovieHeader)
{
    const auto p = Recognise(CompressedMovie(ExampleMovie()), mediatype::QuickTime);
    ASSERT_TRUE(p);
    ExpectExampleMovie(*p);
    // Another compressor, an inflated size beyond the cap, and a compressed header inside a compressed
    // header are refused.
    EXPECT_FALSE(Recognise(CompressedMovie(ExampleMovie(), "lzo "), mediatype::QuickTime));
    // The size is refused as claimed, though the data itself would inflate to a few hundred bytes.
    EXPECT_FALSE(Recognise(CompressedMovie(ExampleMovie(), "zlib", 0x7FFFFFFF), mediatype::QuickTime));
    // Here the inflated data is itself a movie atom with a compressed header. Refusing it keeps
    // the depth of unpacking at one.
    EXPECT_FALSE(Recognise(CompressedMovie(CompressedMovie(ExampleMovie())), mediatype::QuickTime));
}

TEST(MovParser, LargeAtomSizesReachAMovieBeyondFourGigabytes)
{
    // 5 GiB does not fit in 32 bits, so an offset cut to that width would miss the movie.
    const std::uint64_t mediaBytes = 5ull << 30;
    for (const bool movieToTheEnd : {false, true}) {
        Bytes movie = ExampleMovie();
        // Overwrites the size field of the outer movie atom. This works only because that atom is
        // the last in the file.
        if (movieToTheEnd) std::fill_n(movie.data.begin(), 4, 0);  // size 0: up to the end of the file
        TestStream file(mediaBytes + movie.size());
        // A size of 1 says that the real size follows the type as 64 bits. It counts the 16 header
        // bytes too, so the next atom starts exactly at mediaBytes.
        file.put(0, Bytes().be32(1).text("mdat").be64(mediaBytes).data);
        file.put(mediaBytes, movie.data);
        const auto p = Recognise(file, mediatype::QuickTime);
        ASSERT_TRUE(p) << movieToTheEnd;
        ExpectExampleMovie(*p);
    }
}

// A size of 4 is less than the 8 bytes of size and type. Stepping on by it would land inside the
// same header, so the walk stops there and the sound movie behind it is not found.
TEST(MovParser, AtomSmallerThanItsHeaderEndsTheWalk)
{
    const Bytes file = Bytes().be32(4).text("free").add(ExampleMovie());
    EXPECT_FALSE(Recognise(file, mediatype::QuickTime));
}

TEST(Mp4Parser, BrandGivesTheSubtype)
{
    struct Case {
        std::string_view brand;
        int subtype;
    };
    const Case cases[] = {{"3gp4", mediatype::ThreeGpSubtype}, {"mp42", mediatype::Mp4Subtype},
                          {"3g2a", mediatype::ThreeG2Subtype}, {"avc1", mediatype::AvcSubtype}};
    // With no handler atom, the track still has to be recognised as video.
    const Track video{VideoEntry("avc1", 176, 144), 25, 1000, 1000, "vmhd", {}};
    for (const Case& c : cases) {
        const auto p = Recognise(Bytes().add(Ftyp(c.brand)).add(Moov(Bytes().add(Mvhd(1000, 1000)).add(Trak(video)))),
                                 mediatype::Mp4Family, mediatype::Mp4Subtype);
        ASSERT_TRUE(p) << c.brand;
        EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::Mp4Family) << c.brand;
        EXPECT_EQ(Int(*p, MFI_PROP_SUBTYPE), c.subtype) << c.brand;
        EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), u"H.264");
        EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 1000);
        // Unlike the QuickTime results above, an MP4 file gives only the general duration.
        EXPECT_FALSE(p->Find(MFI_PROP_VIDEO_DURATION));
    }
    // QuickTime movies, by their brand (major or compatible) or without a file type atom, are the
    // QuickTime parser's, whatever their name says.
    for (const Bytes& type : {Ftyp("qt  "), Atom("ftyp", Bytes().text("CAEP").be32(0).text("qt  ")), Bytes()}) {
        const Bytes file = Bytes().add(type).add(Moov(Bytes().add(Mvhd(1000, 1000)).add(Trak(video))));
        TestStream stream(file.data);
        // Asked directly, the MP4 parser must refuse the file; the general recognition below then
        // has to pass on to the QuickTime parser, even with a hint that says MP4.
        EXPECT_EQ(ParseWith("mp4", stream, mediatype::Mp4Family).result, win::E_FAIL);
        const auto p = Recognise(file, mediatype::Mp4Family, mediatype::Mp4Subtype);
        ASSERT_TRUE(p);
        EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::QuickTime);
        EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), u"H.264");
    }
}

TEST(Mp4Parser, HandlersDecideTheTrackKinds)
{
    // Formats the parser has no name for still make their tracks, as their handlers say; a text
    // track's sample entry is no sound, whatever its format.
    const Track video{VideoEntry("xyz1", 640, 360), 50, 1000, 2000, "vmhd", Hdlr("vide", "")};
    const Track sound{SoundEntry("zzzz", 1, 16, 8000), 20, 1000, 2000, "smhd", Hdlr("soun", "")};
    // A known sound format with its own rate and channels, placed last. Taken for sound, it could
    // replace the "zzzz" and 8,000 Hz expected from the real sound track.
    const Track text{SoundEntry("mp4a", 2, 16, 48000), 5, 1000, 2000, "nmhd", Hdlr("text", "")};
    const auto p = Recognise(Bytes().add(Ftyp("isom")).add(Moov(Bytes().add(Trak(video)).add(Trak(sound)).add(Trak(text)))),
                             mediatype::Mp4Family);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::Mp4Family);
    EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), u"xyz1");
    EXPECT_EQ(Int(*p, MFI_PROP_WIDTH), 640);
    // 50 samples over 2,000 / 1,000 seconds.
    EXPECT_EQ(Real(*p, MFI_PROP_FRAME_RATE), 25.0);
    EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"zzzz");
    EXPECT_EQ(Wave(*p).nSamplesPerSec, 8000u);
}

TEST(Mp4Parser, AacDescriptorNamesTheCodec)
{
    // Elementary stream descriptor: ES_ID and flags, decoder configuration (object type 0x40, average
    // bit rate 128,000), and decoder specific information starting 0x12 (audio object type 2).
    const Bytes config = Bytes().u8(0x40).u8(0x15).be24(0).be32(0).be32(128'000).u8(5).u8(2).u8(0x12).u8(0x10);
    // Tag 3 has its length in the long form: 0x80 bytes add only zero bits and say that more
    // follow, and the last byte holds 22. That is 3 bytes of ES_ID and flags, 2 for the inner tag
    // 4 and its length, and 17 of configuration. The last byte carries 7 bits, so the total must
    // stay below 128.
    const Bytes descriptor = Bytes().u8(3).u8(0x80).u8(0x80).u8(3 + 2 + config.size()).be16(1).u8(0).u8(4).u8(config.size()).add(config);
    const Bytes esds = Atom("esds", Bytes().be32(0).add(descriptor));
    const Track sound{SoundEntry("mp4a", 2, 16, 44100, esds), 40, 44100, 44100, "smhd", {}};
    const auto p = Recognise(Bytes().add(Ftyp("M4A ")).add(Moov(Trak(sound))), mediatype::Mp4Family, mediatype::Mp4Subtype);
    ASSERT_TRUE(p);
    // A file with the "M4A " brand and only a sound track is typed as audio, while its subtype
    // remains MP4.
    EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::OtherAudio);
    EXPECT_EQ(Int(*p, MFI_PROP_SUBTYPE), mediatype::Mp4Subtype);
    EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"MPEG-4 AAC LC");
    EXPECT_EQ(Int(*p, MFI_PROP_AUDIO_BITRATE), 128'000);
    const win::WAVEFORMATEX w = Wave(*p);
    EXPECT_EQ(w.nSamplesPerSec, 44100u);
    // Worked out from the sample entry as for uncompressed sound, 44,100 x 2 channels x 2 bytes,
    // and so unrelated to the 128,000 bits per second that the descriptor gives.
    EXPECT_EQ(w.nAvgBytesPerSec, 176'400u);
}

TEST(Mp4Parser, VisualProfileAndTheVideoTracksOwnFrameRate)
{
    // A sound track longer than the video comes first; the video's frame rate is its own.
    const Bytes esds = Atom("esds", Bytes().be32(0).zeros(6).be32(0x1B0).u8(0xF5).zeros(8));
    const Track sound{SoundEntry("samr", 1, 16, 8000), 100, 1000, 2100, "smhd", {}};
    const Track video{VideoEntry("mp4v", 352, 288, esds), 25, 1000, 1000, "vmhd", {}};
    const auto p = Recognise(Bytes().add(Ftyp("isom")).add(Moov(Bytes().add(Trak(sound)).add(Trak(video)))), mediatype::Mp4Family);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_MPEG4_PROFILE), 0xF5);
    EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), u"MPEG-4 Adv Simple@L5");
    EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"ARM");
    // 25 samples over the video's own second. Divided by the 2.1 seconds of the sound track they
    // would give about 11.9.
    EXPECT_EQ(Real(*p, MFI_PROP_FRAME_RATE), 25.0);
    // There is no movie header here, so the longest track supplies the duration.
    EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 2100);
}

// The movie header is valid but there is no track to confirm the kind. The same bytes are accepted
// with the MP4 hint and refused with a hint of 0.
TEST(Mp4Parser, TracklessFileCountsOnlyWhenItsNameSaidMp4)
{
    const Bytes file = Bytes().add(Ftyp("mp42")).add(Moov(Mvhd(1000, 5000)));
    const auto named = Recognise(file, mediatype::Mp4Family, mediatype::Mp4Subtype);
    ASSERT_TRUE(named);
    EXPECT_EQ(Int(*named, MFI_PROP_MEDIA_TYPE), mediatype::Mp4Family);
    EXPECT_EQ(Int(*named, MFI_PROP_SUBTYPE), mediatype::Mp4Subtype);
    EXPECT_FALSE(Recognise(file, 0));
    // Bytes with no file type or movie atom are no MP4 whatever their name says.
    EXPECT_FALSE(Recognise(Bytes().text("plain text, not a movie at all"), mediatype::Mp4Family, mediatype::Mp4Subtype));
}
