// RealMedia chunk files and stand-alone RealAudio files, built by hand.
#include "mediainfo/media_types.h"
#include "tests/mediainfo/parse_helpers.h"

using namespace mediatest;

namespace {

// The size field counts the 10-byte chunk header too (id, size, 16-bit version): the 8-byte body
// of the file header below gives 18.
Bytes RmChunk(std::string_view id, const Bytes& body)
{
    return Bytes().text(id).be32(10 + body.size()).be16(0).add(body);
}

// The final 4 stays the same however many chunks a test adds, and files with fewer are still
// expected to be recognised.
Bytes FileHeader() { return RmChunk(".RMF", Bytes().be32(0).be32(4)); }

// The duration sits 20 bytes into a 40-byte body; the other fields stay zero.
Bytes Properties(std::uint32_t durationMs) { return RmChunk("PROP", Bytes().zeros(20).be32(durationMs).zeros(16)); }

Bytes MediaProperties(std::string_view mime, std::uint32_t bitrate, const Bytes& typeSpecific)
{
    // The bitrate fills both the maximum and the average field. The name and the MIME type carry
    // one-byte lengths, so `mime` must stay under 256 characters; the type-specific data has a
    // 32-bit length.
    return RmChunk("MDPR", Bytes()
                               .be16(0)
                               .be32(bitrate)
                               .be32(bitrate)
                               .zeros(16)
                               .be32(5000)
                               .u8(4)
                               .text("main")
                               .u8(std::uint8_t(mime.size()))
                               .text(mime)
                               .be32(typeSpecific.size())
                               .add(typeSpecific));
}

// `rate` is written raw, so a test can pass 16.16 fixed point or a plain whole number. `fourcc`
// must be four characters, or the fields after it shift.
Bytes VideoFormat(std::string_view fourcc, std::uint32_t rate)
{
    return Bytes().be32(34).text("VIDO").text(fourcc).be16(320).be16(240).be16(12).be32(0).be32(rate).zeros(22);
}

// A version 4 RealAudio description: 44.1 kHz, 16 bits, 2 channels, interleaver "genr", codec `fourcc`.
Bytes AudioDescription(std::string_view fourcc)
{
    // Fields are found by position, so the zero runs matter: after the frame size at 42 come the
    // sample rate at 48, the bits at 52, the channels at 54 and the two length-prefixed codes from
    // 56.
    return Bytes()
        .text(".ra")
        .u8(0xFD)
        .be16(4)
        .zeros(10)
        .be16(4)  // header version at offset 16
        .zeros(22)
        .be16(0)
        .be16(640)  // frame size at 42
        .zeros(4)
        .be16(44100)
        .be16(0)
        .be16(16)
        .be16(2)
        .u8(4)
        .text("genr")
        .u8(4)
        .text(fourcc)
        .zeros(8);
}

Bytes RealMedia(const Bytes& chunks) { return Bytes().add(FileHeader()).add(chunks); }

}  // namespace

TEST(RealMediaParser, VideoAndAudioStreams)
{
    const auto p = Recognise(RealMedia(Bytes()
                                           .add(Properties(61'000))
                                           .add(RmChunk("CONT", Bytes().be16(5).text("Title").be16(2).text("Me").be16(0).be16(0)))
                                           .add(MediaProperties("video/x-pn-realvideo", 300'000, VideoFormat("RV40", 0x1DF851)))
                                           .add(MediaProperties("audio/x-pn-realaudio", 64'000, AudioDescription("cook")))),
                             mediatype::RealMedia);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::RealMedia);
    EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 61'000);
    EXPECT_EQ(Text(*p, MFI_PROP_TITLE), u"Title");
    EXPECT_EQ(Text(*p, MFI_PROP_AUTHOR), u"Me");
    EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), u"RV40");
    EXPECT_EQ(Int(*p, MFI_PROP_WIDTH), 320);
    // 0x1DF851 is 0x1D = 29 plus 0xF851 / 65536 = 0.97.
    EXPECT_NEAR(Real(*p, MFI_PROP_FRAME_RATE), 29.97, 0.001);  // 16.16 fixed point
    EXPECT_EQ(Int(*p, MFI_PROP_VIDEO_BITRATE), 300'000);
    EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"Real Audio");
    EXPECT_EQ(Wave(*p).wFormatTag, 8196);
    EXPECT_EQ(Wave(*p).nSamplesPerSec, 44100u);
    // The block size is the frame size at offset 42 of the audio description.
    EXPECT_EQ(Wave(*p).nBlockAlign, 640);
    // Comes from the stream's own media properties, while the 61 seconds above come from the
    // file's PROP chunk.
    EXPECT_EQ(Int(*p, MFI_PROP_AUDIO_DURATION), 5000);
    EXPECT_EQ(Int(*p, MFI_PROP_HAS_VIDEO), 1);
    EXPECT_EQ(Int(*p, MFI_PROP_HAS_AUDIO), 1);

    // Read as 16.16, a raw 25 would be about 0.0004 frames a second, so such a small value has to
    // count as whole frames. Type 0 also leaves the chain to find the parser.
    const auto whole = Recognise(RealMedia(MediaProperties("video/x-pn-realvideo", 1, VideoFormat("RV20", 25))), 0);
    ASSERT_TRUE(whole);
    EXPECT_EQ(Real(*whole, MFI_PROP_FRAME_RATE), 25.0);  // a whole number
}

TEST(RealMediaParser, MultiRateStreamsAreMarkedUnread)
{
    const auto p = Recognise(RealMedia(MediaProperties("audio/x-pn-multirate-realaudio", 1, Bytes().zeros(8))),
                             mediatype::RealMedia);
    ASSERT_TRUE(p);
    // Asked for as RealMedia, yet with only an audio stream the file is reported as RealAudio.
    EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::RealAudio);
    EXPECT_EQ(Int(*p, MFI_PROP_RM_UNPARSED), 1);
    // Int() gives -12345 for a missing property, so 0 means the flag was stored as false.
    EXPECT_EQ(Int(*p, MFI_PROP_HAS_AUDIO), 0);
    EXPECT_EQ(Int(*p, MFI_PROP_HAS_VIDEO), 0);
    // Without any stream it is not a media file; nor is a media properties chunk that is cut short.
    EXPECT_FALSE(Recognise(RealMedia(Properties(1000)), mediatype::RealMedia));
    Bytes cut = RealMedia(MediaProperties("video/x-pn-realvideo", 1, VideoFormat("RV20", 25)));
    // Drops the last 30 of the 48 video format bytes: the frame rate, the four bytes before it and
    // the padding. The length fields still promise the full size.
    cut.data.resize(cut.size() - 30);
    EXPECT_FALSE(Recognise(cut, mediatype::RealMedia));
}

TEST(RealMediaParser, StandAloneRealAudioFiles)
{
    // Version 3 has a short header followed directly by the title and author, each with a one-byte
    // length, unlike the two-byte lengths of the CONT chunk.
    const auto v3 = Recognise(Bytes()
                                  .text(".ra")
                                  .u8(0xFD)
                                  .be16(3)
                                  .be16(20)
                                  .be16(1)
                                  .be32(16)
                                  .be32(8000 * 8)
                                  .be32(4000)
                                  .u8(3)
                                  .text("Old")
                                  .u8(2)
                                  .text("Us"),
                              mediatype::RealAudio);
    ASSERT_TRUE(v3);
    EXPECT_EQ(Int(*v3, MFI_PROP_MEDIA_TYPE), mediatype::RealAudio);
    EXPECT_EQ(Text(*v3, MFI_PROP_AUDIO_CODEC), u"Real Audio");
    // No header field written above holds 8000 itself, so the rate is not a plain copy of one.
    EXPECT_EQ(Wave(*v3).nSamplesPerSec, 8000u);
    EXPECT_EQ(Int(*v3, MFI_PROP_DURATION), 4000);
    EXPECT_EQ(Text(*v3, MFI_PROP_TITLE), u"Old");
    EXPECT_EQ(Text(*v3, MFI_PROP_AUTHOR), u"Us");

    // Version 4 takes its format from the description; a zero divisor leaves the duration unset.
    const auto v4 = Recognise(AudioDescription("sipr").zeros(60), mediatype::RealAudio);
    ASSERT_TRUE(v4);
    // The tag follows the codec code: "sipr" gives 304, where "cook" gave 8196 above.
    EXPECT_EQ(Wave(*v4).wFormatTag, 304);
    EXPECT_FALSE(v4->Find(MFI_PROP_DURATION));
    // The signature is right and there are plenty of bytes, so it is the version number 6 that
    // gets the file refused.
    EXPECT_FALSE(Recognise(Bytes().text(".ra").u8(0xFD).be16(6).zeros(200), mediatype::RealAudio));
}
