// ASF header objects, built by hand.
#include "mediainfo/media_types.h"
#include "tests/mediainfo/parse_helpers.h"

using namespace mediatest;

namespace {

// The array reference admits only texts of 36 characters, so a GUID of the wrong length does not
// compile. The first three fields go out little-endian and the last eight bytes as they stand,
// which is how ASF stores GUIDs.
Bytes Guid(const char (&text)[37])
{
    const MfiGuid g = GuidOf(text);
    return Bytes().le32(g.data1).le16(g.data2).le16(g.data3).bytes({g.data4, g.data4 + 8});
}

// The size field counts its own 24-byte head (16 of GUID, 8 of size), so an empty body gives 24,
// the least an object can claim.
Bytes Object(const char (&guid)[37], const Bytes& body) { return Guid(guid).le32(24 + body.size()).le32(0).add(body); }

constexpr char kHeader[] = "75B22630-668E-11CF-A6D9-00AA0062CE6C";
constexpr char kFileProperties[] = "8CABDCA1-A947-11CF-8EE4-00C00C205365";
constexpr char kStreamProperties[] = "B7DC0791-A9B7-11CF-8EE6-00C00C205365";
constexpr char kBitrates[] = "7BF875CE-468D-11D1-8D82-006097C9A2B2";
constexpr char kHeaderExtension[] = "5FBF03B5-A92E-11CF-8EE3-00C00C205365";
constexpr char kMetadata[] = "C5F8CBEA-5BAF-4877-8467-AA8C44FA4CCA";
constexpr char kCodecList[] = "86D15240-311D-11D0-A3A4-00A0C90348F6";
constexpr char kSimpleIndex[] = "33000890-E5B1-11CF-89F4-00A0C90349CB";

// `playDuration` counts units of 100 ns and includes the preroll, while `prerollMs` counts
// milliseconds; the durations expected below are the first less the second. The packet size is
// written twice, as minimum and maximum, because ASF packets have one fixed size.
Bytes FileProperties(std::uint64_t playDuration, std::uint32_t prerollMs, bool seekable, std::uint32_t packetSize = 0)
{
    return Object(kFileProperties,
                  Bytes().zeros(16 + 24).le32(std::uint32_t(playDuration)).le32(std::uint32_t(playDuration >> 32))
                      .zeros(8).le32(prerollMs).le32(0).le32(seekable ? 2 : 0).le32(packetSize).le32(packetSize).le32(0));
}

// The data object: a packet of `packetSize` bytes for each frame of stream `stream`, presented at the
// times given. Each packet has error correction data, one payload and the payload's replicated data
// (the frame's size and presentation time).
Bytes DataPackets(std::uint32_t packetSize, int stream, std::initializer_list<std::uint32_t> times)
{
    Bytes packets;
    int object = 0;
    for (const std::uint32_t t : times) {
        // Property flags 0x5D: one-byte stream number, object number and replicated length, four-byte offset.
        Bytes p = Bytes().u8(0x82).zeros(2).u8(0).u8(0x5D).le32(t).le16(40);
        // Packet head and payload header take 26 bytes (11 and 15), so `packetSize` must be at
        // least that. The top bit beside the stream number marks a key frame, and offset zero
        // makes each payload the start of a new frame.
        p.u8(0x80 | stream).u8(object++).le32(0).u8(8).le32(1000).le32(t);
        // With 512-byte packets only 486 bytes follow the headers, so the 1000-byte frame
        // announced above is never complete. The tests need its time, not its content.
        packets.add(p.zeros(packetSize - p.size()));
    }
    // The 50 bytes are the data object's own head: 24 of GUID and size, 16 of file ID, 8 of packet
    // count and 2 reserved.
    return Guid("75B22636-668E-11CF-A6D9-00AA0062CE6C").le32(50 + packets.size()).le32(0).zeros(16).le32(times.size())
        .le32(0).le16(0x101).add(packets);
}

Bytes VideoStream(int number, std::string_view fourcc, int width, int height)
{
    // Eleven bytes of ASF's own precede a 40-byte bitmap header, 51 in all. `fourcc` must have
    // four characters, or the header no longer has the 40 bytes it states.
    const Bytes format = Bytes().le32(width).le32(height).u8(2).le16(40)
                             .le32(40).le32(width).le32(height).le16(1).le16(24).text(fourcc).zeros(20);
    // The leading GUID marks the stream as video. `number` is what bit rate records, packets and
    // extended properties use to refer to this stream.
    return Object(kStreamProperties, Guid("BC19EFC0-5B4D-11CF-A8FD-00805F5C442B")
                                         .zeros(24).le32(format.size()).le32(0).le16(number).le32(0).add(format));
}

Bytes AudioStream(int number, unsigned tag)
{
    // An 18-byte WAVEFORMATEX. The 16,000 is bytes a second, and 1486 is the block alignment that
    // the first test reads back.
    const Bytes format = Bytes().le16(tag).le16(2).le32(44100).le32(16000).le16(1486).le16(16).le16(0);
    return Object(kStreamProperties, Guid("F8699E40-5B4D-11CF-A8FD-00805F5C442B")
                                         .zeros(24).le32(format.size()).le32(0).le16(number).le32(0).add(format));
}

Bytes Bitrates(std::initializer_list<std::pair<int, std::uint32_t>> rates)
{
    Bytes b = Bytes().le16(rates.size());
    for (const auto& [number, rate] : rates) b.le16(number).le32(rate);
    return Object(kBitrates, b);
}

Bytes HeaderExtension(const Bytes& objects)
{
    // The fixed fields end with the byte count of the nested objects, which is the limit for a
    // walk over them.
    return Object(kHeaderExtension, Bytes().zeros(16).le16(6).le32(objects.size()).add(objects));
}

// The 30 bytes are the 24-byte head, a four-byte object count and two reserved bytes. The count
// stays zero although objects follow, so the tests' expectations hold only if the walk goes by
// size.
Bytes Asf(const Bytes& objects) { return Guid(kHeader).le32(30 + objects.size()).le32(0).le32(0).le16(0x201).add(objects); }

}  // namespace

TEST(AsfParser, TheFastestVideoStreamIsReported)
{
    // The slower video stream comes first, so taking the first one found would fail the checks on
    // width, codec and rate. The play duration is 123,456.7 ms; less 3000 ms of preroll and cut to
    // whole milliseconds it gives 120,456.
    const Bytes file = Asf(Bytes()
                               .add(FileProperties(1'234'567'000, 3000, true))
                               .add(VideoStream(1, "WMV2", 320, 240))
                               .add(VideoStream(2, "WMV3", 640, 480))
                               .add(AudioStream(3, 0x161))
                               .add(Bitrates({{1, 300'000}, {2, 800'000}, {3, 64'000}})));
    const auto p = Recognise(file, mediatype::WindowsMediaVideo);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::WindowsMediaVideo);
    EXPECT_EQ(Int(*p, MFI_PROP_WIDTH), 640);
    EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), u"WMV3");
    EXPECT_EQ(Int(*p, MFI_PROP_VIDEO_BITRATE), 800'000);
    EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 120'456);
    EXPECT_EQ(p->Find(MFI_PROP_VIDEO_DURATION)->type, MFI_TYPE_LONGLONG);
    EXPECT_EQ(Int(*p, MFI_PROP_VIDEO_DURATION), 120'456);
    EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"Windows Media Audio");
    EXPECT_EQ(Wave(*p).nBlockAlign, 1486);
    EXPECT_EQ(Int(*p, MFI_PROP_SEEKABLE), 0);  // no index object
}

TEST(AsfParser, WithoutRatesInTheHeaderThePacketsAndTheFormatGiveThem)
{
    // As common writers leave it: no bit rate object and no extended stream properties. The video's
    // frames are presented 40 ms apart; the audio's format says 16,000 bytes a second.
    const Bytes header = Asf(Bytes()
                                 .add(FileProperties(10'000'000 + 31'000'000, 3100, true, 512))
                                 .add(VideoStream(1, "WMV2", 176, 144))
                                 .add(AudioStream(2, 0x161)));
    // The play duration is 4100 ms, of which 3100 are preroll, so one second remains. The first
    // frame's time equals the preroll, as packet times include it.
    const Bytes file = Bytes().add(header).add(DataPackets(512, 1, {3100, 3140, 3180, 3220, 3260, 3300, 3340, 3380}));
    const auto p = Recognise(file, mediatype::WindowsMediaVideo);
    ASSERT_TRUE(p);
    EXPECT_EQ(Real(*p, MFI_PROP_FRAME_RATE), 25.0);
    // Only eight frames are in the file. The count is 25 frames a second times the one second of
    // duration.
    EXPECT_EQ(Int(*p, MFI_PROP_FRAME_COUNT), 25);
    EXPECT_EQ(Int(*p, MFI_PROP_AUDIO_BITRATE), 128'000);
}

TEST(AsfParser, AudioOnlyFilesAreSeekableWindowsMediaAudio)
{
    const auto p = Recognise(Asf(Bytes().add(FileProperties(100'000'000, 0, false)).add(AudioStream(1, 0x161))), 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::WindowsMediaAudio);
    // Audio alone counts as seekable even with the flag cleared and no index, the reverse of the
    // video file in the first test, which sets the flag and is not seekable.
    EXPECT_EQ(Int(*p, MFI_PROP_SEEKABLE), 1);
    EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 10'000);
    // Without any stream it is not a media file.
    EXPECT_FALSE(Recognise(Asf(FileProperties(100'000'000, 0, false)), mediatype::WindowsMediaVideo));
}

TEST(AsfParser, IndexDecidesSeekingAndTheCodecListNamesCodecs)
{
    // One video entry. The name's length counts UTF-16 characters with the terminator (4, so 8
    // bytes), while the last length counts bytes. The explicit 8 for the view is needed because
    // the literal contains zeros that would otherwise end it.
    const Bytes codecList = Object(kCodecList, Bytes().zeros(16).le32(1).le16(1).le16(4).text(std::string_view("V\0i\0d\0\0\0", 8)).le16(0)
                                                   .le16(4).text("WMV2"));
    // Five entries of six bytes each make up the 30 bytes, so the count agrees with the object's
    // size.
    const Bytes index = Object(kSimpleIndex, Bytes().zeros(16 + 12).le32(5).zeros(30));
    const auto p = Recognise(Asf(Bytes().add(FileProperties(10'000'000, 0, true)).add(VideoStream(1, "WMV2", 176, 144))
                                     .add(codecList).add(index)),
                             0);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_SEEKABLE), 1);
    EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), u"Vid");
}

TEST(AsfParser, HeaderExtensionGivesFrameRateAndProfile)
{
    // Builds one metadata record for stream 1. Name and value are UTF-16, and both lengths count
    // bytes: "MP@ML" takes 10. The name carries a terminator and the value does not, so the reader
    // must go by the lengths.
    const auto metadata = [](std::string_view value) {
        const Bytes name = Bytes().text(std::string_view("P\0\0\0", 4));
        Bytes text;
        for (char c : value) text.u8(std::uint8_t(c)).u8(0);
        return Object(kMetadata, Bytes().le16(1).le16(0).le16(1).le16(name.size()).le16(0).le32(text.size()).add(name).add(text));
    };
    // The 400,000 is the average time per frame in 100 ns units: 10,000,000 / 400,000 = 25 frames
    // a second, and 50 frames over the file's two seconds. The 500,000 is the stream's bit rate,
    // which here has no separate bit rate object.
    const Bytes extended = Object("14E6A5CB-C672-4332-8399-A96952065B5A",
                                  Bytes().zeros(16).le32(500'000).le32(0).zeros(24).le16(1).le16(0)
                                      .le32(400'000).le32(0).le16(0).le16(0));
    // The second pair is a profile text the parser does not know. It must cost only the profile:
    // rate, bit rate and frame count are still expected.
    for (const auto& [value, profile] : {std::pair{"MP@ML", 0x500}, std::pair{"XX@YY", -12345}}) {
        const auto p = Recognise(Asf(Bytes().add(FileProperties(20'000'000, 0, false)).add(VideoStream(1, "WMV3", 64, 48))
                                         .add(HeaderExtension(Bytes().add(extended).add(metadata(value))))),
                                 0);
        ASSERT_TRUE(p);
        EXPECT_EQ(Int(*p, MFI_PROP_ASF_PROFILE), profile);
        EXPECT_DOUBLE_EQ(Real(*p, MFI_PROP_FRAME_RATE), 25.0);
        EXPECT_EQ(Int(*p, MFI_PROP_VIDEO_BITRATE), 500'000);
        EXPECT_EQ(Int(*p, MFI_PROP_FRAME_COUNT), 50);
    }
}

TEST(AsfParser, WalksStayInsideTheirObjects)
{
    // Inner sizes below 24, counts beyond their object and sizes beyond the file end the walk; what was
    // read before them counts.
    const Bytes tinyInner = HeaderExtension(Guid(kMetadata).le32(8).le32(0).zeros(40));
    // The object is 48 bytes long but claims four billion entries, the first with a name of 65,535
    // characters.
    const Bytes hugeCount = Object(kCodecList, Bytes().zeros(16).le32(0xFFFFFFFF).le16(1).le16(0xFFFF));
    // The size is just below 2^63 and the object starts at byte 317, so adding the two overflows a
    // signed 64-bit offset. A bounds check has to compare the size with the bytes left instead of
    // computing the end.
    const Bytes hugeObject = Guid("11111111-2222-3333-4444-555555555555").le32(0xFFFFFF00).le32(0x7FFFFFFF);
    const Bytes file = Asf(Bytes().add(VideoStream(1, "WMV1", 32, 32)).add(tinyInner).add(hugeCount).add(hugeObject)
                               .add(AudioStream(2, 0x161)));
    TestStream stream(file.data);
    const auto p = Recognise(stream, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), u"WMV1");
    EXPECT_FALSE(p->Find(MFI_PROP_AUDIO_CODEC));  // behind the object that claims more than the file
    // The bound on reads catches a walk that ends with the right answer but first loops through
    // the claimed entries.
    EXPECT_LT(stream.reads(), 100);
}
