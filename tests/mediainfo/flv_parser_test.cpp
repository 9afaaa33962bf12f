/*
 * Builds small Flash video files in memory, tag by tag, and checks what the recogniser reports for
 * them. The Flv builder writes the file header when constructed, and its methods append tags in
 * call order to one public byte buffer, which a test passes to Recognise whole or copies into a
 * larger stream. The tests cover where durations come from, where the walk over the tags must
 * stop, how codecs and picture sizes are read from the first bytes of a tag, and when an unknown
 * codec makes the file unacceptable.
 */
#include "mediainfo/media_types.h"
#include "tests/mediainfo/parse_helpers.h"

#include <bit>

using namespace mediatest;

namespace {

class Flv {
public:
    // Version 1, flags 5 (sound and video) and a header of 9 bytes. The flags stay 5 even in files
    // with sound only, so a test that expects no video relies on the tags, not on this header.
    Flv() { bytes.text("FLV").u8(1).u8(5).be32(9); }
    // Each tag is preceded by the size of the previous one, written here as 0 whatever that size
    // was. The time stamp has 24 bits plus an extension byte fixed at 0, so values must stay below
    // 16,777,216 ms. The last three bytes before the data are the stream number.
    Flv& tag(int type, std::uint32_t timeStamp, const Bytes& data)
    {
        bytes.be32(0).u8(type).be24(data.size()).be24(timeStamp).u8(0).be24(0).add(data);
        return *this;
    }
    // Writes a script tag (type 18) holding the string "onMetaData" and an array of named values.
    // The array's count is one more than the numbers passed, for the "encoder" entry. No end
    // marker follows the last value; the tag's size ends the data.
    Flv& metadata(std::initializer_list<std::pair<std::string_view, double>> numbers)
    {
        Bytes d = Bytes().u8(2).be16(10).text("onMetaData").u8(8).be32(numbers.size() + 1);
        d.be16(7).text("encoder").u8(2).be16(3).text("abc");  // a string value is passed over
        // Type 0 marks a number, stored as the eight bytes of a double, high byte first; bit_cast
        // takes its bits without converting the value.
        for (const auto& [name, value] : numbers) d.be16(name.size()).text(name).u8(0).be64(std::bit_cast<std::uint64_t>(value));
        return tag(18, 0, d);
    }
    Bytes bytes;
};

}  // namespace

TEST(FlvParser, MetadataGivesTheDurationOfEveryKind)
{
    Flv f;
    f.metadata({{"duration", 12.5}, {"framerate", 29.97}, {"videodatarate", 350.5}, {"audiodatarate", 64}});
    // 0x13 is a key frame (1) of codec 3. The low 12 bits of each following word are the size,
    // 0x280 = 640 and 0x0F0 = 240; the top four bits give the block size.
    f.tag(9, 0, Bytes().u8(0x13).be16(0x1280).be16(0x10F0));  // screen video
    f.tag(8, 0, Bytes().u8(0x2F).zeros(4));                    // MP3, 44.1 kHz, 16-bit stereo
    f.tag(9, 40, Bytes().u8(0x13).be16(0x1000).be16(0x1000));  // later video tags are not read
    const auto p = Recognise(f.bytes, mediatype::FlashVideo);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::FlashVideo);
    EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 12'500);
    EXPECT_EQ(Int(*p, MFI_PROP_VIDEO_DURATION), 12'500);
    EXPECT_EQ(Int(*p, MFI_PROP_AUDIO_DURATION), 12'500);
    EXPECT_EQ(Real(*p, MFI_PROP_FRAME_RATE), 29.97);
    // The metadata gives kilobits per second: 350.5 x 1000.
    EXPECT_EQ(Int(*p, MFI_PROP_VIDEO_BITRATE), 350'500);
    EXPECT_EQ(Int(*p, MFI_PROP_AUDIO_BITRATE), 64'000);
    EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), u"Screen video");
    EXPECT_EQ(Int(*p, MFI_PROP_WIDTH), 640);
    EXPECT_EQ(Int(*p, MFI_PROP_HEIGHT), 240);
    EXPECT_EQ(p->Find(MFI_PROP_WIDTH)->type, MFI_TYPE_LONG);
    EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"MPEG Layer-3");
    const win::WAVEFORMATEX w = Wave(*p);
    EXPECT_EQ(w.wFormatTag, 85);
    EXPECT_EQ(w.nChannels, 2);
    EXPECT_EQ(w.nAvgBytesPerSec, 88'200u);
}

// With stamps 0, 40 and 80 the result is 80, the start of the last tag with nothing added for its
// length. It is reported only as the audio duration; the general and video durations stay absent.
TEST(FlvParser, WithoutMetadataTheLastTimeStampIsTheDuration)
{
    Flv f;
    f.tag(8, 0, Bytes().u8(0x2E).zeros(4));  // mono
    f.tag(8, 40, Bytes().u8(0x2E).zeros(4));
    f.tag(8, 80, Bytes().u8(0x2E).zeros(4));
    const auto p = Recognise(f.bytes, mediatype::FlashVideo);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->Find(MFI_PROP_DURATION));
    EXPECT_FALSE(p->Find(MFI_PROP_VIDEO_DURATION));
    EXPECT_EQ(Int(*p, MFI_PROP_AUDIO_DURATION), 80);
    EXPECT_EQ(Wave(*p).nChannels, 1);
    // The same figure as for stereo above: 44,100 x 2 bytes, with the channel count left out.
    EXPECT_EQ(Wave(*p).nAvgBytesPerSec, 88'200u);
    EXPECT_EQ(Int(*p, MFI_PROP_HAS_VIDEO), 0);
}

TEST(FlvParser, TheWalkEndsWhereTagsEnd)
{
    // A download allocated ahead of time: its first tags, then 200 MB of zeros not yet written.
    Flv f;
    f.metadata({{"duration", 60}});
    // 0x1388 splits into 00010 (object type 2, LC), 0111 (rate index 7, 22,050 Hz) and 0001 (one
    // channel). The 0 before it marks the packet as configuration, not sound.
    f.tag(8, 0, Bytes().u8(0xAF).u8(0).be16(0x1388));  // AAC configuration: LC, 22,050 Hz, mono
    TestStream file(200'000'000);
    file.put(0, f.bytes.data);
    const auto p = Recognise(file, mediatype::FlashVideo);
    ASSERT_TRUE(p);
    // Zeros read as empty tags would advance 15 bytes at a time, over 13 million steps through
    // this file. The bound on reads shows that the walk stops at the first of them.
    EXPECT_LT(file.reads(), 50);
    EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 60'000);
    EXPECT_EQ(Wave(*p).nSamplesPerSec, 22050u);  // the tag's flags say 44.1 kHz stereo, as for all AAC
    EXPECT_EQ(Wave(*p).nChannels, 1);
}

TEST(FlvParser, VideoCodecsAndPictureSizes)
{
    struct Case {
        Bytes data;
        std::u16string codec;
        std::int64_t width, height;  // -12345: no size
    };
    // Sorenson H.263 picture header: 17-bit start code, version, temporal reference, size code 0 with
    // an 8-bit width and height.
    std::vector<bool> bits;
    // Appends the low n bits of v, highest first, since the header's fields do not fall on byte
    // boundaries.
    const auto put = [&](int n, unsigned v) { for (int i = n - 1; i >= 0; --i) bits.push_back((v >> i) & 1); };
    put(17, 1), put(5, 0), put(8, 7), put(3, 0), put(8, 200), put(8, 100);
    Bytes h263 = Bytes().u8(0x02);
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        unsigned byte = 0;
        // The fields make 49 bits, so seven bytes come out and the last is filled with zero bits.
        // The bounds test must precede the index, which would otherwise run past the end.
        for (std::size_t j = 0; j < 8; ++j) byte = (byte << 1) | (i + j < bits.size() && bits[i + j]);
        h263.u8(byte);
    }
    h263.zeros(4);
    const Case cases[] = {
        {h263, u"H263", 200, 100},
        {Bytes().u8(0x04).zeros(3).u8(9).u8(11).zeros(2), u"FLV4", 176, 144},  // VP6: 16 x bytes 5 and 4
        {Bytes().u8(0x17).zeros(4), u"H264", -12345, -12345},
    };
    for (const Case& c : cases) {
        Flv f;
        f.tag(9, 0, c.data);
        const auto p = Recognise(f.bytes, mediatype::FlashVideo);
        ASSERT_TRUE(p);
        EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), c.codec);
        EXPECT_EQ(Int(*p, MFI_PROP_WIDTH), c.width);
        EXPECT_EQ(Int(*p, MFI_PROP_HEIGHT), c.height);
    }
}

// Codec 12 alone leaves nothing to report and the file is refused. The same builder then gains a
// sound tag, so the second check sees both tags: the file now counts, but as one without video.
TEST(FlvParser, UnknownVideoCodecCountsOnlyWithAudio)
{
    Flv video;
    video.tag(9, 0, Bytes().u8(0x0C).zeros(8));
    EXPECT_FALSE(Recognise(video.bytes, mediatype::FlashVideo));
    video.tag(8, 0, Bytes().u8(0xA2).zeros(2));
    const auto p = Recognise(video.bytes, mediatype::FlashVideo);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_HAS_VIDEO), 0);
    EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"AAC");
}
