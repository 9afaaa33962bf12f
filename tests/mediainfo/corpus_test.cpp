// The generated corpus: every field the library reports for each file, checked against what ffprobe
// reads in the same file. Durations agree within 1 %, bit rates within 5 %, sizes, rates and channel
// counts exactly.
#include "mediainfo/media_info_api.h"
#include "platform/win/utf16.h"
#include "tests/mediainfo/ffprobe_reference.h"
#include "tests/mediainfo/parse_helpers.h"
#include "tests/support/temp_home.h"

#include <QFile>

#include <cmath>

using namespace mediatest;

namespace {

// What the library's video bit rate stands for in a container (the containers' own conventions).
enum class VideoRate {
    Stream,          // the video stream's own rate
    WholeFile,       // the file's size over its duration (QuickTime and the MP4 family)
    WholeLessAudio,  // that, less the audio's rate (AVI)
};

enum class Road {
    ByPath,   // MFI_OpenFile: MPEG streams are described by MediaInfoLib
    OwnScan,  // a caller's stream without a path: our own analysis throughout
};

struct Expected {
    const char* file;
    int type, subtype;
    const char16_t* videoCodec;  // null: no video
    const char16_t* audioCodec;  // null: no audio
    VideoRate videoRate = VideoRate::Stream;
    Road road = Road::ByPath;
    // Program and elementary streams, whose length ffprobe only estimates: the length they were made
    // with.
    int madeMs = 0;
    // MediaInfoLib's estimates of short MPEG streams' lengths: they end at the last frame's time
    // stamp, or at the audio's end.
    int durationSlackMs = 0;
    bool audioRateStored = true;  // false where ffprobe counts a rate the file does not state
    bool codecsOnly = false;      // Matroska files are read for their type and codec names only
};

constexpr auto AVI = VideoRate::WholeLessAudio, WHOLE = VideoRate::WholeFile;

// Codec names are the library's own; everything else is compared with ffprobe.
const Expected kCorpus[] = {
    {"mi_xvid_mp3.avi", 256, 5, u"XVID", u"MPEG-1 Layer-3", AVI},
    {"mi_mjpeg_pcm.avi", 256, 4, u"MJPG", u"PCM", AVI},
    {"mi_dv.avi", 256, 3, u"dvsd", nullptr, AVI},
    {"mi_pcm.wav", 1, 1, nullptr, u"PCM"},
    {"mi_bwf.wav", 1, 1, nullptr, u"PCM"},
    {"mi_h263_mp3.flv", 1025, 0, u"H263", u"MPEG Layer-3"},
    {"mi_avc_aac.flv", 1025, 0, u"H264", u"AAC"},
    {"mi_mjpeg_pcm.mov", 259, -12345, u"jpeg", u"16-bit big endian", WHOLE},
    {"mi_avc_aac.mov", 259, -12345, u"H.264", u"MPEG-4 AAC LC", WHOLE},
    {"mi_lpcm96.mov", 259, -12345, nullptr, u"lpcm", WHOLE},
    {"mi_mpeg4_aac.3gp", 264, 201, u"MPEG-4 Simple @ L1", u"MPEG-4 AAC LC", WHOLE},
    {"mi_h263_aac.3g2", 264, 202, u"H.263", u"MPEG-4 AAC LC", WHOLE},
    {"mi_aac.m4a", 4, 200, nullptr, u"MPEG-4 AAC LC", WHOLE},
    {"mi_aac96.m4a", 4, 200, nullptr, u"MPEG-4 AAC LC", WHOLE},
    {.file = "mi_alac.m4a", .type = 4, .subtype = 200, .videoCodec = nullptr, .audioCodec = u"ALAC",
     .videoRate = WHOLE, .audioRateStored = false},
    {.file = "mi_opus.mp4", .type = 4, .subtype = 200, .videoCodec = nullptr, .audioCodec = u"Opus",
     .videoRate = WHOLE, .audioRateStored = false},
    {"short.mp4", 264, 200, u"H.264", u"MPEG-4 AAC LC", WHOLE},
    {"mi_hevc_aac.mp4", 264, 200, u"HEVC", u"MPEG-4 AAC LC", WHOLE},
    {"mi_avc3_mp3.mp4", 264, 200, u"H.264", u"MPEG-2 Audio (13818-3)", WHOLE},
    {"mi_av1_ac3.mp4", 264, 200, u"AV1", u"AC3", WHOLE},
    // As the camera records: the descriptor, written before the samples, states the encoder's nominal rate.
    {.file = "mi_fragmented.mp4", .type = 264, .subtype = 200, .videoCodec = u"H.264", .audioCodec = u"MPEG-4 AAC LC",
     .videoRate = WHOLE, .audioRateStored = false},
    {"mi_cbr.mp3", 2, 402, nullptr, u"MPEG-1 layer 3"},
    {"mi_vbr.mp3", 2, 402, nullptr, u"MPEG-1 layer 3"},
    {"mi_cover.mp3", 2, 402, nullptr, u"MPEG-1 layer 3"},
    {"mi_layer2.mp3", 2, 401, nullptr, u"MPEG-2 layer 2"},
    {"mi_wmv2_wma.wmv", 258, -12345, u"wmv2", u"Windows Media Audio V8"},  // names from the codec list
    {"mi_wma.wma", 3, -12345, nullptr, u"Windows Media Audio V8"},
    {.file = "mi_mpeg1.mpg", .type = 257, .subtype = 100, .videoCodec = u"MPEG Video", .audioCodec = u"MPEG Audio",
     .madeMs = 1000, .durationSlackMs = 50},
    {.file = "mi_mpeg2_lpcm.vob", .type = 257, .subtype = 101, .videoCodec = u"MPEG Video", .audioCodec = u"PCM",
     .madeMs = 1000},
    {.file = "mi_mpeg2_ac3.ts", .type = 257, .subtype = 101, .videoCodec = u"MPEG Video", .audioCodec = u"AC-3",
     .durationSlackMs = 40},
    {.file = "mi_mpeg2_mp2.m2ts", .type = 257, .subtype = 101, .videoCodec = u"MPEG Video", .audioCodec = u"MPEG Audio",
     .durationSlackMs = 40},
    {.file = "mi_h264_aac.ts", .type = 257, .subtype = 101, .videoCodec = u"AVC", .audioCodec = u"AAC",
     .durationSlackMs = 80, .audioRateStored = false},
    {.file = "mi_mpeg1.m1v", .type = 257, .subtype = 100, .videoCodec = u"MPEG Video", .audioCodec = nullptr,
     .madeMs = 1000},
    {.file = "mi_mpeg2.m2v", .type = 257, .subtype = 101, .videoCodec = u"MPEG Video", .audioCodec = nullptr,
     .madeMs = 1000},
    // Without a path (a caller's stream), MPEG streams are analysed by the library itself.
    {.file = "mi_mpeg1.mpg", .type = 257, .subtype = 100, .videoCodec = u"MPEG-1", .audioCodec = u"MPEG-2 layer 2",
     .road = Road::OwnScan, .madeMs = 1000},
    {.file = "mi_mpeg2_lpcm.vob", .type = 257, .subtype = 101, .videoCodec = u"MPEG-2", .audioCodec = u"LPCM",
     .road = Road::OwnScan, .madeMs = 1000},
    {.file = "mi_mpeg2_ac3.ts", .type = 257, .subtype = 101, .videoCodec = u"MPEG-2", .audioCodec = u"DOLBY_AC3",
     .road = Road::OwnScan},
    {.file = "mi_mpeg2_mp2.m2ts", .type = 257, .subtype = 101, .videoCodec = u"MPEG-2", .audioCodec = u"MPEG-2 layer 2",
     .road = Road::OwnScan},
    {.file = "mi_h264_aac.ts", .type = 257, .subtype = 101, .videoCodec = u"H.264", .audioCodec = u"AAC",
     .road = Road::OwnScan, .audioRateStored = false},
    {.file = "mi_mpeg1.m1v", .type = 257, .subtype = 100, .videoCodec = u"MPEG-1", .audioCodec = nullptr,
     .road = Road::OwnScan, .madeMs = 1000},
    {.file = "mi_mpeg2.m2v", .type = 257, .subtype = 101, .videoCodec = u"MPEG-2", .audioCodec = nullptr,
     .road = Road::OwnScan, .madeMs = 1000},
    {.file = "mi_mpeg4_mp3.mkv", .type = 270, .subtype = -12345, .videoCodec = u"MPEG-4",
     .audioCodec = u"MPEG Layer-3", .codecsOnly = true},
    {.file = "mi_vfw_acm.mkv", .type = 270, .subtype = -12345, .videoCodec = u"MPEG-4", .audioCodec = u"ADPCM",
     .codecsOnly = true},
    {.file = "mi_vp8_opus.webm", .type = 270, .subtype = -12345, .videoCodec = u"V_VP8", .audioCodec = u"A_OPUS",
     .codecsOnly = true},
    {.file = "mi_s16.flac", .type = 271, .subtype = -12345, .videoCodec = nullptr, .audioCodec = nullptr,
     .audioRateStored = false},
    {"mi_s16.aiff", 6, 600, nullptr, u"PCM(16 bits)"},
    {"mi_alaw.aifc", 6, 600, nullptr, u"alaw"},  // the compression's name is empty: its code names it
    {"mi_s16.au", 6, 601, nullptr, u"16-bit linear PCM"},
    {"mi_mulaw.au", 6, 601, nullptr, u"8-bit ISDN u-law"},
    {"mi_rv10_ac3.rm", 265, -12345, u"RV10", u"AC3"},
};

void PrintTo(const Expected& e, std::ostream* os) { *os << e.file << (e.road == Road::OwnScan ? " (own scan)" : ""); }

using Handle = std::unique_ptr<MediaFileParser, win::HRESULT (*)(void*)>;

Handle Open(const QString& path, Road road)
{
    if (road == Road::ByPath) return Handle(probelet::OpenFile(win::ToU16String(path).c_str()), probelet::Close);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return Handle(nullptr, probelet::Close);
    const QByteArray bytes = f.readAll();
    TestStream stream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return Handle(probelet::OpenStream(&stream, 257), probelet::Close);
}

bool Within(double ours, double reference, double fraction) { return std::fabs(ours - reference) <= fraction * reference; }

// Compares everything `p` reports about `path` with ffprobe's reading.
void CompareWithFfprobe(const MediaFileParser& p, const QString& path, const Expected& e)
{
    const Probed probe = Ffprobe(path);
    ASSERT_TRUE(probe.ok) << path.toStdString();
    EXPECT_EQ(Int(p, MFI_PROP_HAS_VIDEO), probe.video.empty() ? 0 : 1);
    EXPECT_EQ(Int(p, MFI_PROP_HAS_AUDIO), probe.audio.empty() ? 0 : 1);
    if (e.codecsOnly) return;

    const std::optional<double> reference = e.madeMs ? std::optional<double>(e.madeMs) : probe.durationMs();
    ASSERT_TRUE(reference);
    std::optional<std::int64_t> ours = p.Integer(MFI_PROP_DURATION);
    for (int id : {MFI_PROP_VIDEO_DURATION, MFI_PROP_AUDIO_DURATION})
        if (!ours) ours = p.Integer(id);
    ASSERT_TRUE(ours.has_value());
    EXPECT_LE(std::fabs(double(*ours) - *reference), 0.01 * *reference + e.durationSlackMs)
        << "duration " << *ours << " ms, ffprobe " << *reference;

    const double audioRate = probe.audio.empty() ? 0 : probe.audio.front().number("bit_rate").value_or(0);
    if (!probe.video.empty()) {
        const ProbedStream& v = probe.video.front();
        EXPECT_EQ(Int(p, MFI_PROP_WIDTH), v.fields["width"].toInt());
        EXPECT_EQ(Int(p, MFI_PROP_HEIGHT), v.fields["height"].toInt());
        EXPECT_NEAR(Real(p, MFI_PROP_FRAME_RATE), v.frameRate(), 0.005 * v.frameRate());
        double rate = (e.videoRate == VideoRate::Stream ? v.number("bit_rate") : probe.formatNumber("bit_rate")).value_or(0);
        if (rate > 0 && e.videoRate == VideoRate::WholeLessAudio) rate -= audioRate;
        // A rate of 0x3FFFF units of 400 bit/s is the "variable" marker of MPEG video, no rate.
        if (rate > 0 && rate != 104'857'200) {
            EXPECT_TRUE(Within(double(Int(p, MFI_PROP_VIDEO_BITRATE)), rate, 0.05))
                << "video bit rate " << Int(p, MFI_PROP_VIDEO_BITRATE) << ", ffprobe " << rate;
        }
    }
    if (!probe.audio.empty()) {
        const ProbedStream& a = probe.audio.front();
        const win::WAVEFORMATEX w = Wave(p);
        EXPECT_EQ(int(w.nChannels), a.fields["channels"].toInt());
        EXPECT_EQ(double(w.nSamplesPerSec), a.number("sample_rate").value_or(-1));
        if (audioRate > 0 && e.audioRateStored) {
            EXPECT_TRUE(Within(double(Int(p, MFI_PROP_AUDIO_BITRATE)), audioRate, 0.05))
                << "audio bit rate " << Int(p, MFI_PROP_AUDIO_BITRATE) << ", ffprobe " << audioRate;
        }
    }
}

// An OpenDML AVI of more than 1 GiB: 24-bit frames of `width` x `height` at 25 a second, the first
// `firstRiffFrames` in the file's first RIFF and the rest in an "AVIX" one, each with its standard index
// and the super index in the stream's header list, as long recordings are written. The frames' pixels
// are never written, so the file is sparse: a few MiB on disk.
bool WriteOpenDmlAvi(const QString& path, std::uint32_t width, std::uint32_t height, std::uint32_t totalFrames,
                     std::uint32_t firstRiffFrames)
{
    const std::uint64_t frameBytes = std::uint64_t(width) * height * 3;
    const std::uint64_t chunkBytes = 8 + frameBytes;
    const auto indexBytes = [](std::uint64_t entries) { return 8 + 24 + 8 * entries; };
    const std::uint32_t counts[2] = {firstRiffFrames, totalFrames - firstRiffFrames};

    const auto headerList = [&](const std::uint64_t (&indexAt)[2]) {
        Bytes superIndex = Bytes().le16(4).u8(0).u8(0).le32(2).text("00db").zeros(12);
        for (int i = 0; i < 2; ++i) superIndex.le32(indexAt[i]).le32(indexAt[i] >> 32).le32(indexBytes(counts[i])).le32(counts[i]);
        const Bytes mainHeader = Bytes().le32(40'000).le32(std::uint32_t(frameBytes * 25)).le32(0).le32(0x10)
                                     .le32(firstRiffFrames).le32(0).le32(1).le32(std::uint32_t(frameBytes))
                                     .le32(width).le32(height).zeros(16);
        const Bytes streamHeader = Bytes().text("vids").le32(0).le32(0).le16(0).le16(0).le32(0).le32(1).le32(25)
                                       .le32(0).le32(totalFrames).le32(std::uint32_t(frameBytes)).le32(0xFFFFFFFF)
                                       .le32(0).le16(0).le16(0).le16(width).le16(height);
        const Bytes bitmapHeader = Bytes().le32(40).le32(width).le32(height).le16(1).le16(24).le32(0)
                                       .le32(std::uint32_t(frameBytes)).zeros(16);
        return List("hdrl", Bytes()
                                .add(Chunk("avih", mainHeader))
                                .add(List("strl", Bytes()
                                                      .add(Chunk("strh", streamHeader))
                                                      .add(Chunk("strf", bitmapHeader))
                                                      .add(Chunk("indx", superIndex))))
                                .add(List("odml", Chunk("dmlh", Bytes().le32(totalFrames).zeros(244)))));
    };

    // Where everything goes: each RIFF holds a "movi" list of frames followed by their index.
    std::uint64_t riffAt[2], moviAt[2], indexAt[2], riffEnd[2];
    const std::uint64_t headerBytes = headerList({0, 0}).size();
    for (int i = 0; i < 2; ++i) {
        riffAt[i] = i == 0 ? 0 : riffEnd[0];
        moviAt[i] = riffAt[i] + 12 + (i == 0 ? headerBytes : 0);
        indexAt[i] = moviAt[i] + 12 + counts[i] * chunkBytes;
        riffEnd[i] = indexAt[i] + indexBytes(counts[i]);
    }

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const auto put = [&](std::uint64_t at, const Bytes& b) {
        return f.seek(qint64(at)) && f.write(reinterpret_cast<const char*>(b.data.data()), qint64(b.size())) == qint64(b.size());
    };
    bool ok = put(0, Bytes().text("RIFF").le32(riffEnd[0] - 8).text("AVI ").add(headerList(indexAt)));
    for (int i = 0; i < 2 && ok; ++i) {
        if (i == 1) ok = put(riffAt[1], Bytes().text("RIFF").le32(riffEnd[1] - riffAt[1] - 8).text("AVIX"));
        ok = ok && put(moviAt[i], Bytes().text("LIST").le32(indexAt[i] - moviAt[i] - 8).text("movi"));
        Bytes index = Bytes().text("ix00").le32(indexBytes(counts[i]) - 8).le16(2).u8(0).u8(1).le32(counts[i])
                          .text("00db").le32(moviAt[i]).le32(moviAt[i] >> 32).le32(0);
        for (std::uint32_t n = 0; n < counts[i] && ok; ++n) {
            const std::uint64_t chunk = moviAt[i] + 12 + n * chunkBytes;
            ok = put(chunk, Bytes().text("00db").le32(frameBytes));
            index.le32(chunk + 8 - moviAt[i]).le32(frameBytes);
        }
        ok = ok && put(indexAt[i], index);
    }
    return ok && f.resize(qint64(riffEnd[1])) && f.flush();
}

class Corpus : public ::testing::TestWithParam<Expected> {};

}  // namespace

TEST_P(Corpus, AgreesWithFfprobe)
{
    const Expected& e = GetParam();
    const QString path = testsupport::FixturePath(e.file);
    const Handle p = Open(path, e.road);
    ASSERT_TRUE(p) << e.file;
    EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), e.type);
    EXPECT_EQ(Int(*p, MFI_PROP_SUBTYPE), e.subtype);
    EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), e.videoCodec ? e.videoCodec : u"<none>");
    EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), e.audioCodec ? e.audioCodec : u"<none>");
    CompareWithFfprobe(*p, path, e);
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, ::testing::ValuesIn(kCorpus), [](const auto& info) {
    std::string name = info.param.file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + (info.param.road == Road::OwnScan ? "_own_scan" : "");
});

TEST(CorpusDetails, TagsProfilesAndVariableBitRate)
{
    const auto open = [](const char* file) { return Open(testsupport::FixturePath(file), Road::ByPath); };
    const auto cbr = open("mi_cbr.mp3");
    ASSERT_TRUE(cbr);
    EXPECT_EQ(Text(*cbr, MFI_PROP_TITLE), u"Probe Title");
    EXPECT_EQ(Text(*cbr, MFI_PROP_AUTHOR), u"Probe Artist");
    EXPECT_EQ(Text(*cbr, MFI_PROP_ALBUM), u"Probe Album");
    EXPECT_EQ(Text(*cbr, MFI_PROP_GENRE), u"Rock");
    const auto xvid = open("mi_xvid_mp3.avi");
    ASSERT_TRUE(xvid);
    EXPECT_EQ(Int(*xvid, MFI_PROP_MPEG4_PROFILE), 1);
}


TEST(CorpusDetails, OpenDmlAviOverOneGibibyteTakesItsLengthFromTheExtendedHeader)
{
    testsupport::TempHome home;
    const QString path = home.filePath("recording.avi");
    ASSERT_TRUE(WriteOpenDmlAvi(path, 640, 480, 1500, 1165));
    ASSERT_GT(QFile(path).size(), 1ll << 30);
    const Handle p = Open(path, Road::ByPath);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_FRAME_COUNT), 1500);
    EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 60'000);
    EXPECT_EQ(Int(*p, MFI_PROP_VIDEO_DURATION), 60'000);
    CompareWithFfprobe(*p, path, {"recording.avi", 256, 1, u"RGB", nullptr, AVI});
}
