// Our own scan of MPEG streams over hand-built program, transport and elementary streams. (Files with
// a path go to MediaInfoLib when it is installed; the corpus test covers that road.)
#include "mediainfo/h264_sps.h"
#include "mediainfo/media_types.h"
#include "mediainfo/mpeg_stream_scan.h"
#include "tests/mediainfo/parse_helpers.h"
#include "tests/support/temp_home.h"

#include <QFile>

using namespace mediatest;

namespace {

struct Scanned {
    std::unique_ptr<MediaFileParser> parser;
    win::HRESULT result = win::E_FAIL;
};

// Runs ScanMpegStream directly on a new parser and keeps that parser even when the scan fails, so
// a test can still look at its properties.
Scanned Scan(TestStream& stream)
{
    Scanned s{FindParser("mpeg")->make(0, 0)};
    MfiReader reader(stream);
    s.result = ScanMpegStream(*s.parser, reader);
    return s;
}

Bytes StartCode(std::uint8_t code) { return Bytes({0, 0, 1, code}); }

// A 5-byte time stamp field with the marker bits set.
Bytes TimeStamp(std::uint64_t t, std::uint8_t prefix = 0x2)
{
    // The 33 bits are split 3, 15 and 15, each group followed by a marker bit: 90,000 (one second
    // at 90 kHz) becomes 21 00 05 BF 21.
    return Bytes().u8(std::uint8_t((prefix << 4) | ((t >> 29) & 0xE) | 1)).be16(std::uint32_t(((t >> 14) & 0xFFFE) | 1))
        .be16(std::uint32_t(((t << 1) & 0xFFFE) | 1));
}

// A sequence header of `width` x `height` at 25 frames per second, aspect code 3 (16:9 or a pel ratio of
// 0.7031), and a bit rate in units of 400 bit/s (5 Mbit/s unless said).
Bytes SequenceHeader(int width, int height, std::uint32_t rateUnits = 12'500)
{
    // The first word holds 12 bits of width, 12 of height, the aspect code and frame rate code 3:
    // 720 x 576 gives 2D 02 40 33. The second holds 18 bits of rate, then a marker bit. No
    // sequence extension follows.
    return StartCode(0xB3).be32((std::uint32_t(width) << 20) | (std::uint32_t(height) << 8) | 0x33).be32((rateUnits << 14) | 0x2000);
}

Bytes GroupOfPictures(int hours, int minutes, int seconds, int frames)
{
    // Hours, minutes, seconds and frames are bit fields, with a marker bit between minutes and
    // seconds: ten minutes is 00 A8 00 00.
    return StartCode(0xB8).be32((std::uint32_t(hours) << 26) | (std::uint32_t(minutes) << 20) | (1u << 19) |
                                (std::uint32_t(seconds) << 13) | (std::uint32_t(frames) << 7));
}

Bytes VideoPes(std::uint64_t pts, const Bytes& payload)
{
    const Bytes body = Bytes().u8(0x80).u8(0x80).u8(5).add(TimeStamp(pts)).add(payload);
    // The length counts what follows the field and has 16 bits, so the body must stay below 64
    // KiB.
    return StartCode(0xE0).be16(body.size()).add(body);
}

// 14 bytes: the top bits 01 of 0x44 mark an MPEG-2 pack, and the low three bits of 0xF8 say that
// no stuffing follows.
Bytes Mpeg2Pack() { return StartCode(0xBA).u8(0x44).zeros(8).u8(0xF8); }

Bytes TsPacket(int pid, bool unitStart, const Bytes& payload)
{
    // The 13-bit pid is split 5 and 8 beside the unit start flag: 0x1000 with a start gives 50 00.
    // The 0x10 says payload only.
    Bytes b = Bytes().u8(0x47).u8((unitStart ? 0x40 : 0) | (pid >> 8)).u8(pid & 0xFF).u8(0x10).add(payload);
    // The payload must fit the 184 bytes left after the header; a longer one would make this
    // unsigned count wrap round.
    return b.fill(188 - b.size(), 0xFF);
}

Bytes NullPackets(int n)
{
    Bytes b;
    for (int i = 0; i < n; ++i) b.add(TsPacket(0x1FFF, false, {}));
    return b;
}

}  // namespace

TEST(MpegStreamScan, ProgramStreamDurationFromTimeCodesAndStamps)
{
    TestStream file(400'000);
    file.put(0, Bytes().add(Mpeg2Pack()).add(VideoPes(90'000, SequenceHeader(720, 576).add(GroupOfPictures(0, 0, 0, 0)))).data);
    // Both clocks move on by ten minutes: 54,000,000 ticks of 90 kHz, and a time code of 00:10:00.
    // The gap between the two regions reads as zeros.
    file.put(400'000 - 1000, Bytes().add(Mpeg2Pack()).add(VideoPes(90'000 + 54'000'000, Bytes().zeros(20)))
                                 .add(GroupOfPictures(0, 10, 0, 0)).zeros(100).data);
    const Scanned s = Scan(file);
    ASSERT_EQ(s.result, win::S_OK);
    const MediaFileParser& p = *s.parser;
    EXPECT_EQ(Int(p, MFI_PROP_MEDIA_TYPE), mediatype::MpegStream);
    EXPECT_EQ(Int(p, MFI_PROP_SUBTYPE), 101);
    // SequenceHeader alone is read as MPEG-1 in the elementary test below; here the same header
    // stands in an MPEG-2 pack.
    EXPECT_EQ(Text(p, MFI_PROP_VIDEO_CODEC), u"MPEG-2");
    EXPECT_EQ(Int(p, MFI_PROP_WIDTH), 720);
    EXPECT_EQ(Int(p, MFI_PROP_HEIGHT), 576);
    EXPECT_DOUBLE_EQ(Real(p, MFI_PROP_FRAME_RATE), 25.0);
    EXPECT_NEAR(Real(p, MFI_PROP_ASPECT), 16.0 / 9, 1e-9);
    EXPECT_EQ(Int(p, MFI_PROP_VIDEO_BITRATE), 5'000'000);
    // Ten minutes from the first picture's start to the last one's, which is shown for a frame too.
    EXPECT_EQ(Int(p, MFI_PROP_DURATION), 600'040);
}

TEST(MpegStreamScan, BitRateFieldHasEighteenBitsAndAVariableMarker)
{
    struct Case {
        std::uint32_t units;
        std::int64_t bitrate;  // -12345: none
    };
    // 75,000 units are 30 Mbit/s and need 17 bits, so a 16-bit read would show. All 18 bits set
    // means a variable rate, for which no bit rate is reported.
    for (const Case c : {Case{75'000, 30'000'000}, Case{0x3FFFF, -12345}}) {
        TestStream file(Bytes().add(SequenceHeader(352, 288, c.units)).add(GroupOfPictures(0, 0, 0, 0)).zeros(100).data);
        const Scanned e = Scan(file);
        ASSERT_EQ(e.result, win::S_OK);
        EXPECT_EQ(Int(*e.parser, MFI_PROP_VIDEO_BITRATE), c.bitrate) << c.units;
    }
}

TEST(MpegStreamScan, AudioIsDescribedFromItsOwnPacket)
{
    // An audio packet that holds no frame header, and frame-like bytes after it that belong to no
    // audio packet: no audio is described.
    const Bytes pes = Bytes().u8(0x81).u8(0x80).u8(5).add(TimeStamp(0)).fill(100, 0x11);
    // The length covers the packet's 108 bytes alone. The 417-byte frames behind it follow one
    // another properly, so a search that ran past the packet's end could take them for its audio.
    Bytes stream = Bytes().add(Mpeg2Pack()).add(StartCode(0xC0)).be16(pes.size()).add(pes).add(Mpeg2Pack()).zeros(200);
    for (int i = 0; i < 8; ++i) stream.be32(0xFFFB9000).zeros(413);
    TestStream file(stream.data);
    const Scanned s = Scan(file);
    EXPECT_EQ(Int(*s.parser, MFI_PROP_HAS_AUDIO), 0);
    EXPECT_FALSE(s.parser->Find(MFI_PROP_AUDIO_CODEC));
}

TEST(MpegStreamScan, H264ParameterSetsGiveSizeAndFrameRate)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> sps;  // as an encoder writes it, with its start code
        int width, height;
        double frameRate;
    };
    // 1080 is no multiple of 16, the block size H.264 codes in, so it comes out only if the
    // cropping is applied. In the second set the 03 after two zeros is an escape that must be
    // dropped, or later fields are read out of place.
    const Case cases[] = {
        {"1080p, cropped, 29.97", {0, 0, 0, 1, 0x67, 0x42, 0xC0, 0x28, 0xDA, 0x01, 0xE0, 0x08, 0x9F, 0x97, 0x01, 0x10, 0x00,
                                   0x00, 0x3E, 0x90, 0x00, 0x0E, 0xA6, 0x00, 0xF1, 0x83, 0x2A},
         1920, 1080, 30000.0 / 1001},
        {"576i, with escaped zeros", {0, 0, 0, 1, 0x67, 0x4D, 0x40, 0x1E, 0xF4, 0x05, 0xA1, 0x26, 0xC0, 0x44, 0x00, 0x00, 0x03, 0x00,
                  0x04, 0x00, 0x00, 0x03, 0x00, 0xC8, 0x7C, 0x50, 0xAA, 0x80},
         720, 576, 25.0},
    };
    for (const Case& c : cases) {
        const auto sps = FindH264Sps(c.sps.data(), c.sps.size());
        ASSERT_TRUE(sps) << c.what;
        EXPECT_EQ(sps->width, c.width) << c.what;
        EXPECT_EQ(sps->height, c.height) << c.what;
        EXPECT_NEAR(sps->frameRate, c.frameRate, 1e-9) << c.what;
    }
}

TEST(MpegStreamScan, ElementaryVideoAndPrivateAudioStreams)
{
    TestStream elementary(Bytes().add(SequenceHeader(352, 288)).add(GroupOfPictures(0, 0, 0, 0)).zeros(2000)
                              .add(GroupOfPictures(0, 0, 4, 0)).zeros(100).data);
    const Scanned e = Scan(elementary);
    ASSERT_EQ(e.result, win::S_OK);
    EXPECT_EQ(Int(*e.parser, MFI_PROP_SUBTYPE), 100);
    EXPECT_EQ(Text(*e.parser, MFI_PROP_VIDEO_CODEC), u"MPEG-1");
    // Just the distance between the time codes, 0 to 4 seconds; no frame time is added as for the
    // program stream above.
    EXPECT_EQ(Int(*e.parser, MFI_PROP_DURATION), 4000);

    // DVD private streams: LPCM at 96 kHz, 24 bits, 6 channels; AC-3 at 448 kbit/s in 5 channels.
    const Bytes lpcmBody = Bytes().u8(0x81).u8(0x80).u8(5).add(TimeStamp(0)).u8(0xA0).u8(1).be16(4).u8(0).u8(0x95).u8(0x80);
    // In the body, 0xA0 is the LPCM substream and 0x95 its format: bits 10 for 24 bits, 01 for 96
    // kHz, and the low 101 for one less than 6 channels.
    TestStream lpcm(Bytes().add(Mpeg2Pack()).add(StartCode(0xBD)).be16(lpcmBody.size()).add(lpcmBody).zeros(100).data);
    const Scanned l = Scan(lpcm);
    ASSERT_EQ(l.result, win::S_OK);
    EXPECT_EQ(Text(*l.parser, MFI_PROP_AUDIO_CODEC), u"LPCM");
    EXPECT_EQ(Wave(*l.parser).nSamplesPerSec, 96'000u);
    EXPECT_EQ(Wave(*l.parser).wBitsPerSample, 24);
    EXPECT_EQ(Wave(*l.parser).nChannels, 6);
    EXPECT_EQ(Int(*l.parser, MFI_PROP_HAS_AUDIO), 1);

    const Bytes ac3Body = Bytes().u8(0x81).u8(0x80).u8(5).add(TimeStamp(0)).u8(0x80).u8(1).be16(4)
                              .u8(0x0B).u8(0x77).be16(0).u8(0x1E).u8(0x40).u8(0xE0).u8(0);
    // After the sync word 0B 77 and the checksum, 0x1E holds rate code 0 (48 kHz) and size code 30
    // (448 kbit/s); the top bits 111 of 0xE0 mean three front and two rear channels.
    TestStream ac3(Bytes().add(Mpeg2Pack()).add(StartCode(0xBD)).be16(ac3Body.size()).add(ac3Body).zeros(100).data);
    const Scanned a = Scan(ac3);
    ASSERT_EQ(a.result, win::S_OK);
    EXPECT_EQ(Text(*a.parser, MFI_PROP_AUDIO_CODEC), u"DOLBY_AC3");
    EXPECT_EQ(Int(*a.parser, MFI_PROP_AUDIO_BITRATE), 448'000);
    EXPECT_EQ(Wave(*a.parser).nChannels, 5);
    EXPECT_EQ(Wave(*a.parser).nSamplesPerSec, 48'000u);
}

TEST(MpegStreamScan, TransportStreamProgramMapAnnouncesAc3)
{
    // Section length 23 is 9 bytes of program fields, two stream entries of 5 and a 4-byte CRC, so
    // it changes with the entries. Type 0x02 is video on pid 0x100, 0x81 is AC-3 on pid 0x101.
    const Bytes pmt = Bytes().u8(0).u8(2).be16(0xB000 | 23).be16(1).u8(0xC1).u8(0).u8(0).be16(0xE100).be16(0xF000)
                          .u8(0x02).be16(0xE100).be16(0xF000).u8(0x81).be16(0xE101).be16(0xF000).be32(0);
    // The first packet is zeros and names no program map, and neither stream has a packet of its
    // own. The null packets bring the file to 14; 10 are too few for FindTransportPacketSize, as
    // tested below.
    TestStream file(Bytes().add(TsPacket(0, true, Bytes().zeros(20))).add(TsPacket(0x1000, true, pmt)).add(NullPackets(12)).data);
    const Scanned s = Scan(file);
    ASSERT_EQ(s.result, win::S_OK);
    const MediaFileParser& p = *s.parser;
    EXPECT_EQ(Int(p, MFI_PROP_SUBTYPE), 101);
    EXPECT_EQ(Text(p, MFI_PROP_AUDIO_CODEC), u"DOLBY_AC3");
    // No AC-3 frame is present, so rate and channels are the values given when just the stream
    // type is known.
    EXPECT_EQ(Wave(p).nSamplesPerSec, 48'000u);
    EXPECT_EQ(Wave(p).nChannels, 2);
    // A packet size makes it a video file of unknown size.
    EXPECT_EQ(Int(p, MFI_PROP_HAS_VIDEO), 1);
    EXPECT_EQ(Int(p, MFI_PROP_WIDTH), 1);
    EXPECT_EQ(Int(p, MFI_PROP_FRAME_COUNT), 1000);
}

TEST(MpegStreamScan, AtscTablesGiveTheirSubtype)
{
    for (const bool atsc : {false, true}) {
        Bytes packets;
        for (int i = 0; i < 5000; ++i) {
            // 50 of the 5,000 packets, at 50, 150 and so on, carry table 0xC7 on pid 0x1FFB, where
            // ATSC puts its service tables.
            if (atsc && i % 100 == 50) packets.add(TsPacket(0x1FFB, true, Bytes().u8(0).u8(0xC7).u8(0xF0)));
            else packets.add(TsPacket(0x1FFF, false, {}));
        }
        TestStream file(4'000'000);
        file.put(0, packets.data);
        const Scanned s = Scan(file);
        ASSERT_EQ(s.result, win::S_OK);
        EXPECT_EQ(Int(*s.parser, MFI_PROP_SUBTYPE), atsc ? 103 : 101);
    }
    std::vector<std::uint8_t> packets(188 * 20);
    for (std::size_t i = 0; i < packets.size(); i += 188) packets[i] = 0x47;
    EXPECT_TRUE(FindTransportPacketSize(packets.data(), packets.size()));
    // The same sync bytes over 10 packets are too few to settle a packet size; 20 are enough.
    EXPECT_FALSE(FindTransportPacketSize(packets.data(), 188 * 10));
}

TEST(MpegStreamScan, NothingFoundIsRecognisedOnlyForEvoFiles)
{
    // The 0x11 bytes hold neither a start code nor a sync byte, so the path alone decides, here
    // with its extension in capitals. Success then comes without a media type.
    for (const auto& [path, recognised] : {std::pair{u"/media/disc.EVO", true}, std::pair{u"/media/disc.vob", false}}) {
        TestStream file(Bytes().fill(5000, 0x11).data);
        file.setPath(path);
        const Scanned s = Scan(file);
        EXPECT_EQ(s.result == win::S_OK, recognised);
        if (recognised) {
            EXPECT_FALSE(s.parser->Find(MFI_PROP_MEDIA_TYPE));
        }
    }
}

TEST(MpegStreamScan, CorpusStreamsWithoutAPath)
{
    struct Case {
        const char* file;
        int subtype;
        const char16_t* video;
        const char16_t* audio;
        int width;
    };
    // The last two files are bare video streams and have no audio codec to report. The subtype
    // follows the video: 100 for MPEG-1, 101 for MPEG-2.
    const Case cases[] = {
        {"mi_mpeg1.mpg", 100, u"MPEG-1", u"MPEG-2 layer 2", 176},  // 22.05 kHz is MPEG-2's rate
        {"mi_mpeg2_lpcm.vob", 101, u"MPEG-2", u"LPCM", 352},
        {"mi_mpeg2_ac3.ts", 101, u"MPEG-2", u"DOLBY_AC3", 352},
        {"mi_mpeg2_mp2.m2ts", 101, u"MPEG-2", u"MPEG-2 layer 2", 352},
        {"mi_mpeg1.m1v", 100, u"MPEG-1", u"<none>", 176},
        {"mi_mpeg2.m2v", 101, u"MPEG-2", u"<none>", 176},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QFile f(testsupport::FixturePath(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        TestStream stream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        const auto p = Recognise(stream, mediatype::MpegStream);
        ASSERT_TRUE(p);
        EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::MpegStream);
        EXPECT_EQ(Int(*p, MFI_PROP_SUBTYPE), c.subtype);
        EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), c.video);
        EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), c.audio);
        EXPECT_EQ(Int(*p, MFI_PROP_WIDTH), c.width);
        EXPECT_NEAR(double(Int(*p, MFI_PROP_DURATION)), 1000, 80);  // one second, to the last GOP or frame
    }
}
