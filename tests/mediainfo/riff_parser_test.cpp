/*
 * Builds small RIFF files in memory, wave and AVI, and checks which properties come back when they
 * are recognised. The builders nest: chunk bodies go into stream lists, those into a header list,
 * and Avi wraps that list and the movie data with the outer size. Each test passes the bytes to
 * Recognise with a guessed media type, then reads properties from the result, which is false when
 * the file was not recognised. The field offsets inside the builders must stay as they are, since
 * the parser finds values by position.
 */
#include "mediainfo/media_types.h"
#include "tests/mediainfo/parse_helpers.h"

using namespace mediatest;

namespace {

// The format describes 16-bit stereo at 44100 Hz: 4 bytes per sample frame, so 44100 * 4 = 176400
// bytes per second. The size is written as given, so a caller can make it disagree with the file.
Bytes WaveFile(std::uint64_t riffSize, unsigned tag)
{
    return Bytes().text("RIFF").le32(riffSize).text("WAVE").add(Chunk("fmt ", Bytes().le16(tag).le16(2).le32(44100).le32(176400).le16(4).le16(16)));
}

// The zero runs keep the frame count at byte 16 of a 56-byte body.
Bytes MainHeader(std::uint32_t microsecondsPerFrame, std::uint32_t frames)
{
    return Chunk("avih", Bytes().le32(microsecondsPerFrame).zeros(12).le32(frames).zeros(36));
}

// Scale and rate sit at bytes 20 and 24; the frame rate is rate / scale, so 1001 and 30000 mean
// about 29.97.
Bytes StreamHeader(std::string_view type, std::string_view handler, std::uint32_t scale, std::uint32_t rate)
{
    return Chunk("strh", Bytes().text(type).text(handler).zeros(12).le32(scale).le32(rate).zeros(28));
}

Bytes VideoFormat(std::string_view compression, int width, int height)
{
    return Chunk("strf", Bytes().le32(40).le32(width).le32(height).le16(1).le16(24).text(compression).zeros(20));
}

Bytes Avi(const Bytes& headers, const Bytes& movi = {})
{
    // The size written before the body counts the "AVI " tag but not the 8 bytes of "RIFF" and the
    // size itself.
    const Bytes body = Bytes().text("AVI ").add(List("hdrl", headers)).add(List("movi", movi));
    return Bytes().text("RIFF").le32(body.size()).add(body);
}

}  // namespace

TEST(RiffParser, WaveChunksAreWalkedToTheFormatAndTheDataGivesTheDuration)
{
    // A recorder's broadcast wave: reserved space, its description, then the format, the samples and
    // a trailing list. Ten seconds of samples.
    const Bytes fmt = Chunk("fmt ", Bytes().le16(1).le16(2).le32(44100).le32(176400).le16(4).le16(16));
    const Bytes head = Bytes().add(Chunk("JUNK", Bytes().zeros(28))).add(Chunk("bext", Bytes().zeros(603))).add(fmt);
    // 12 bytes of RIFF header come before the head and 8 bytes of data chunk header after it.
    // 1,764,000 bytes at 176,400 per second are the ten seconds.
    const std::uint64_t dataAt = 12 + head.size() + 8, tailAt = dataAt + 1'764'000;
    const Bytes tail = List("INFO", Chunk("ISFT", Bytes().text("Recorder").u8(0)));
    TestStream file(tailAt + tail.size());
    file.put(0, Bytes().text("RIFF").le32(tailAt + tail.size() - 8).text("WAVE").add(head).text("data").le32(1'764'000).data);
    file.put(tailAt, tail.data);
    for (const int guess : {mediatype::Wave, mediatype::Unknown}) {  // by name and through the chain
        const auto p = Recognise(file, guess);
        ASSERT_TRUE(p);
        EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::Wave);
        EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 10'000);
        EXPECT_EQ(Int(*p, MFI_PROP_AUDIO_BITRATE), 1'411'200);
        EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"PCM");
        EXPECT_EQ(Wave(*p).nSamplesPerSec, 44100u);
    }
}

TEST(RiffParser, WaveWithAnUnnamedTagAndALyingSize)
{
    // A RIFF size beyond the file (as a writer that never finished leaves it) counts only what is there;
    // without a data chunk the samples are taken to fill the file.
    const Bytes head = WaveFile(0xFFFFFFFF, 0x1234);
    // Less the 8 bytes of RIFF tag and size, 176,400 bytes remain, which is one second at the
    // format's byte rate.
    TestStream file(176'408);
    file.put(0, head.data);
    const auto p = Recognise(file, mediatype::Wave);
    ASSERT_TRUE(p);
    EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"Unknown Audio Codec(0x1234)");
    EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 1000);
}

TEST(RiffParser, Mpeg4VideoGetsItsSubtypeAndProfileByte)
{
    Bytes headers = Bytes()
                        .add(MainHeader(40'000, 50))
                              .add(List("strl", Bytes().add(StreamHeader("vids", "XVID", 1, 25)).add(VideoFormat("XVID", 320, 240))));
    // The audio chunk comes first and has to be passed over. In the video chunk the start code 00
    // 00 01 B0 follows five zero bytes, so it must be searched for; the byte after it, 0xF5, is
    // the profile.
    const Bytes movi = Bytes().add(Chunk("01wb", Bytes().zeros(10))).add(Chunk("00dc", Bytes().zeros(5).be32(0x1B0).u8(0xF5).zeros(7)));
    const Bytes info = List("INFO", Chunk("INAM", Bytes().text("Caf\xE9").u8(0)));
    const Bytes file = Avi(headers.add(info), movi);
    const auto p = Recognise(file, mediatype::Avi);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_SUBTYPE), 5);
    EXPECT_EQ(Int(*p, MFI_PROP_MPEG4_PROFILE), 0xF5);
    EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), u"XVID");
    EXPECT_EQ(Int(*p, MFI_PROP_WIDTH), 320);
    EXPECT_EQ(Int(*p, MFI_PROP_HEIGHT), 240);
    // 50 frames of 40,000 microseconds each make 2000 ms.
    EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 2000);
    EXPECT_EQ(Real(*p, MFI_PROP_FRAME_RATE), 25.0);
    EXPECT_EQ(Text(*p, MFI_PROP_TITLE), u"Caf\u00E9");
}

TEST(RiffParser, DvType1SizeFollowsTheFrameRate)
{
    struct Case {
        std::uint32_t scale, rate;
        int height;
    };
    // With no frame time in the main header and no picture size in the stream format, the height
    // has to follow from the stream's rate: 25 / 1 gives 576 lines, 30000 / 1001 gives 480.
    for (const Case c : {Case{1, 25, 576}, Case{1001, 30000, 480}}) {
        // Audio source pack whose sample-rate bits (3 to 5 of the big-endian word) say 44.1 kHz.
        const Bytes dvInfo = Bytes().u8(0).u8(0).u8(0).u8(0x08).zeros(28);
        const Bytes headers = Bytes().add(MainHeader(0, 100)).add(
            List("strl", Bytes().add(StreamHeader("iavs", "dvsd", c.scale, c.rate)).add(Chunk("strf", dvInfo))));
        const auto p = Recognise(Avi(headers), mediatype::Avi);
        ASSERT_TRUE(p);
        EXPECT_EQ(Int(*p, MFI_PROP_SUBTYPE), 2);
        EXPECT_EQ(Int(*p, MFI_PROP_WIDTH), 720);
        EXPECT_EQ(Int(*p, MFI_PROP_HEIGHT), c.height);
        EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"PCM");
        EXPECT_EQ(Wave(*p).nSamplesPerSec, 44100u);
        EXPECT_EQ(Int(*p, MFI_PROP_HAS_VIDEO), 1);
    }
}

TEST(RiffParser, FiveChannelAudioIsReportedAsSixAndMissingRatesAreDerived)
{
    // Byte rate and block size are left at zero. With five channels reported as six, a block is 6
    // * 16 / 8 = 12 bytes and a second is 48000 * 12 = 576,000 bytes.
    const Bytes wave = Bytes().le16(1).le16(5).le32(48000).le32(0).le16(0).le16(16).le16(0);
    const Bytes headers = Bytes().add(MainHeader(0, 0)).add(List("strl", Bytes().add(StreamHeader("auds", "\0\0\0\0", 1, 48000)).add(Chunk("strf", wave))));
    const auto p = Recognise(Avi(headers), mediatype::Avi);
    ASSERT_TRUE(p);
    const win::WAVEFORMATEX w = Wave(*p);
    EXPECT_EQ(w.nChannels, 6);
    EXPECT_EQ(w.nBlockAlign, 12);
    EXPECT_EQ(w.nAvgBytesPerSec, 576'000u);
    EXPECT_EQ(Int(*p, MFI_PROP_HAS_AUDIO), 1);
    EXPECT_EQ(Int(*p, MFI_PROP_HAS_VIDEO), 0);
}

TEST(RiffParser, OversizedInfoTextMakesTheFileUnrecognised)
{
    const Bytes stream = List("strl", Bytes().add(StreamHeader("vids", "MJPG", 1, 25)).add(VideoFormat("MJPG", 64, 48)));
    // The limit is 1 MiB of text: exactly 1,048,576 bytes pass, and one byte more rejects the
    // whole file although its video stream is the same.
    const Bytes small = List("INFO", Chunk("INAM", Bytes().fill(1'048'576, 'a')));
    const Bytes large = List("INFO", Chunk("INAM", Bytes().fill(1'048'577, 'a')));
    EXPECT_TRUE(Recognise(Avi(Bytes().add(stream).add(small)), mediatype::Avi));
    EXPECT_FALSE(Recognise(Avi(Bytes().add(stream).add(large)), mediatype::Avi));
}

TEST(RiffParser, DeeplyNestedListsEndQuietly)
{
    // Lists nested far deeper than any real file (which nests three deep) would exhaust the stack
    // if each were walked.
    const Bytes inner = List("strl", Bytes().add(StreamHeader("vids", "MJPG", 1, 25)).add(VideoFormat("MJPG", 64, 48)));
    constexpr std::size_t kLevels = 200'000;
    Bytes nested;
    // Headers are written from the outermost inwards, so each size is worked out ahead: 4 bytes
    // for its own type, 12 for each list still to come, then the inner stream. The last list
    // therefore has 4 + inner.size().
    for (std::size_t i = 0; i < kLevels; ++i) nested.text("LIST").le32(4 + 12 * (kLevels - 1 - i) + inner.size()).text("deep");
    nested.add(inner);
    // The innermost stream would be enough to recognise the file, as the test above shows, so a
    // false result means the walk stopped before reaching it.
    EXPECT_FALSE(Recognise(Avi(nested), mediatype::Avi));
}
