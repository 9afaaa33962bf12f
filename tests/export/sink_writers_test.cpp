// The container writers end to end: each writes a short file that ffprobe and Probelet read back
// with the asked size, frame count, duration, codecs and container.
#include "export/graph_writers.h"
#include "export/mpeg_parameters.h"
#include "export/quicktime_writer.h"
#include "export/sink_writer.h"
#include "export/writer_factory.h"
#include "mediainfo/probelet.h"
#include "tests/export/writer_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace encodrix;
using namespace encodrixtest;

namespace {

struct Probed {
    QString format, videoCodec, audioCodec;
    int width = 0, height = 0, frames = -1;
    double duration = -1, videoDuration = -1;
};

Probed ProbeFile(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                   QStringLiteral("-show_entries"),
                   QStringLiteral("format=format_name,duration:stream=codec_type,codec_name,width,height,nb_read_packets,duration"),
                   QStringLiteral("-of"), QStringLiteral("json"), path});
    Probed p;
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0) return p;
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    const QJsonObject format = root.value(QStringLiteral("format")).toObject();
    p.format = format.value(QStringLiteral("format_name")).toString();
    p.duration = format.value(QStringLiteral("duration")).toString(QStringLiteral("-1")).toDouble();
    for (const QJsonValue& value : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject s = value.toObject();
        if (s.value(QStringLiteral("codec_type")).toString() == QLatin1String("video")) {
            p.videoCodec = s.value(QStringLiteral("codec_name")).toString();
            p.width = s.value(QStringLiteral("width")).toInt();
            p.height = s.value(QStringLiteral("height")).toInt();
            p.frames = s.value(QStringLiteral("nb_read_packets")).toString().toInt();
            p.videoDuration = s.value(QStringLiteral("duration")).toString(QStringLiteral("-1")).toDouble();
        } else if (s.value(QStringLiteral("codec_type")).toString() == QLatin1String("audio")) {
            p.audioCodec = s.value(QStringLiteral("codec_name")).toString();
        }
    }
    // The span of the picture: from the first frame's time to the last frame's end.
    QProcess packets;
    packets.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                             QStringLiteral("v"), QStringLiteral("-show_entries"),
                                             QStringLiteral("packet=pts_time,duration_time"), QStringLiteral("-of"),
                                             QStringLiteral("csv=p=0"), path});
    if (!packets.waitForFinished(30000) || packets.exitCode() != 0) return p;
    double first = 1e9, end = -1;
    for (const QByteArray& line : packets.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        bool known = false;
        const double pts = fields.size() < 2 ? 0 : fields[0].toDouble(&known);
        if (!known) continue;  // a packet without its own time
        first = std::min(first, pts);
        end = std::max(end, pts + fields[1].toDouble());
    }
    if (end >= 0) p.videoDuration = end - first;
    return p;
}

// A 16-bit tone of the setting's format, `bytes` long.
std::vector<std::uint8_t> Tone(const win::WAVEFORMATEX& format, std::uint32_t bytes, std::uint64_t& sample)
{
    std::vector<std::uint8_t> out(bytes);
    for (std::uint32_t i = 0; i + format.nBlockAlign <= bytes; i += format.nBlockAlign, ++sample) {
        const auto v = std::int16_t(8000 * std::sin(2 * M_PI * 440.0 * double(sample) / format.nSamplesPerSec));
        for (int c = 0; c < format.nChannels; ++c) {
            out[i + 2 * c] = std::uint8_t(v);
            out[i + 2 * c + 1] = std::uint8_t(v >> 8);
        }
    }
    return out;
}

// Feeds a writer what it asks for until it has all: a moving picture and 200 ms blocks of tone.
void Feed(CMediaWriter& writer)
{
    const auto& s = writer.Setting().body;
    std::uint64_t sample = 0;
    int frameIndex = 0;
    for (int need; (need = writer.SampleNeed()) != 0;) {
        if (need == 2) {
            RgbFrame frame(160, 120, [&](int x, int y, std::uint8_t* bgr) {
                bgr[0] = std::uint8_t(x + frameIndex * 4);
                bgr[1] = std::uint8_t(y * 2);
                bgr[2] = std::uint8_t(x < 80 ? 220 : 30);
            });
            ASSERT_EQ(writer.WriteMapDib(&frame.record, 1), 1) << "frame " << frameIndex;
            ++frameIndex;
        } else {
            const std::uint32_t bytes = s.audioFormat.nAvgBytesPerSec / 5 / s.audioFormat.nBlockAlign * s.audioFormat.nBlockAlign;
            const auto tone = Tone(s.audioFormat, bytes, sample);
            ASSERT_EQ(writer.WriteAudio(tone.data(), bytes), 1);
        }
    }
}

tagSAVE_SETTING_EX MediaSetting(const QString& path, std::uint16_t target, std::uint32_t videoMs, std::uint32_t audioMs)
{
    tagSAVE_SETTING_EX s = VideoSetting(path, target, 320, 240, 25.0, videoMs);
    const tagSAVE_SETTING_EX audio = AudioSetting(path, target, audioMs, 44100, 2);
    s.body.audioDurationMs = audio.body.audioDurationMs;
    s.body.audioFormat = audio.body.audioFormat;
    s.body.quality = 75;
    return s;
}

struct WriterCase {
    const char* label;
    std::uint16_t target;
    std::uint16_t compressorIndex;
    const char16_t* videoCompressor;
    const char16_t* audioCompressor;
    int videoChoice, audioChoice;
    const char* file;
    const char* format;  // part of ffprobe's format name
    const char* videoCodec;
    const char* audioCodec;
    int width, height;
    int rotation = 0;
};

class WriterFile : public ::testing::TestWithParam<WriterCase> {
protected:
    void SetUp() override { ASSERT_EQ(QuickTimeInit(), win::S_OK); }
    QTemporaryDir dir;
};

TEST_P(WriterFile, ReadsBackAsAsked)
{
    const WriterCase& c = GetParam();
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    tagSAVE_SETTING_EX s = MediaSetting(path, c.target, 1000, 1000);
    s.body.compressorIndex = c.compressorIndex;
    win::CopyToField(s.body.videoCompressor, 128, QString::fromUtf16(c.videoCompressor));
    win::CopyToField(s.body.audioCompressor, 128, QString::fromUtf16(c.audioCompressor));
    s.body.videoEncoderChoice = c.videoChoice;
    s.body.audioEncoderChoice = c.audioChoice;
    s.rotation = c.rotation;
    if (c.width == 720) s.body.width = 720, s.body.height = 576;
    win::HRESULT hr = 1;
    std::unique_ptr<CMediaWriter> writer(CreateWriter(&s, &hr));
    ASSERT_TRUE(writer) << std::hex << hr;
    EXPECT_EQ(hr, win::S_OK);
    Feed(*writer);
    if (HasFailure()) return;
    writer.reset();

    const Probed p = ProbeFile(path);
    EXPECT_TRUE(p.format.contains(QLatin1String(c.format))) << p.format.toStdString();
    EXPECT_EQ(p.videoCodec.toStdString(), c.videoCodec);
    EXPECT_EQ(p.audioCodec.toStdString(), c.audioCodec);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_NEAR(p.frames, 25, 1);
    EXPECT_NEAR(p.videoDuration, 1.0, 0.0401);

    // Probelet reads the same picture size and duration, where it reads them (not for Matroska).
    MFI_HANDLE handle = MFI_OpenFile(win::ToU16String(path).c_str());
    if (!handle) return;  // a container Probelet does not read
    tagSTREAM_INFORMATION info{};
    ASSERT_EQ(MFI_GetFileInfo(handle, &info), win::S_OK);
    if (info.width != 0 || info.height != 0) {
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
    }
    if (info.videoDuration > 0) {
        EXPECT_NEAR(info.videoDuration, 1000, 41);
    }
    MFI_Close(handle);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Containers, WriterFile, ::testing::Values(
    WriterCase{"AviMpeg4Mp3", 256, 0, u"Veltrane MPEG4 Encoder", u"Veltrane MP3 Encoder", 0, 0, "a.avi", "avi", "mpeg4", "mp3", 320, 240},
    WriterCase{"AviUncompressedPcm", 256, 0, u"Uncompressed", u"PCM", 0, 0, "b.avi", "avi", "rawvideo", "pcm_s16le", 320, 240},
    WriterCase{"AviMjpeg", 256, 0, u"Veltrane MJPG Encoder", u"PCM", 0, 0, "c.avi", "avi", "mjpeg", "pcm_s16le", 320, 240},
    WriterCase{"DvPal", 256, 1, u"", u"", 0, 0, "dv.avi", "avi", "dvvideo", "pcm_s16le", 720, 576},
    WriterCase{"Mpeg1", 257, 0, u"", u"", 0, 0, "m1.mpg", "mpeg", "mpeg1video", "mp2", 320, 240},
    WriterCase{"Mpeg2", 257, 1, u"", u"", 0, 0, "m2.mpg", "mpeg", "mpeg2video", "mp2", 320, 240},
    WriterCase{"Mpeg2Rotated", 257, 1, u"", u"", 0, 0, "r.mpg", "mpeg", "mpeg2video", "mp2", 240, 320, 90},
    WriterCase{"Mp4H264Aac", 269, 0, u"", u"", 0, 0, "h.mp4", "mp4", "h264", "aac", 320, 240},
    WriterCase{"Mp4Mpeg4Audiopress", 262, 0, u"", u"", 2, 5, "p.mp4", "mp4", "mpeg4", "aac", 320, 240},
    WriterCase{"ThreeGpMpeg4", 7, 0, u"", u"", 0, 0, "t.3gp", "3gp", "mpeg4", "aac", 320, 240},
    WriterCase{"Matroska", 266, 0, u"Veltrane H264 Encoder", u"Veltrane AAC Encoder", 0, 0, "k.mkv", "matroska", "h264", "aac", 320, 240},
    WriterCase{"QuickTimePng", 259, 0, u"png codec", u"16-bit big endian", 0, 0, "q.mov", "mov", "png", "pcm_s16be", 320, 240},
    WriterCase{"QuickTimeJpegRotated", 3, 0, u"nothing known", u"IMA 4:1", 0, 0, "j.mov", "mov", "mjpeg", "adpcm_ima_qt", 240, 320, 90},
    WriterCase{"QuickTimeSession", 272, 0, u"Animation Codec", u"", 0, 0, "s.mov", "mov", "h264", "pcm_s16be", 320, 240, 180},
    WriterCase{"MpegLibraryVcd", 257, 18, u"", u"", 0, 0, "v.mpg", "mpeg", "mpeg1video", "mp2", 352, 288},
    WriterCase{"MpegLibrary", 257, 17, u"", u"", 0, 0, "l.mpg", "mpeg", "mpeg1video", "mp2", 320, 240},
    WriterCase{"MediaFileRotated", 261, 0, u"", u"", 0, 0, "f.mp4", "mp4", "h264", "aac", 240, 320, 270},
    WriterCase{"MediaFileG726", 261, 0, u"", u"G.726", 0, 0, "g.avi", "avi", "h264", "adpcm_g726", 320, 240},
    WriterCase{"OggVideo", 265, 0, u"Veltrane MPEG4 Encoder", u"", 0, 0, "o.ogg", "ogg", "theora", "vorbis", 320, 240}),
    [](const auto& info) { return std::string(info.param.label); });
// clang-format on

TEST(SinkWriters, OggAudioCarriesVorbis)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ogg");
    const tagSAVE_SETTING_EX s = MediaSetting(path, 8, 0, 1000);
    win::HRESULT hr = 1;
    std::unique_ptr<CMediaWriter> writer(CreateWriter(&s, &hr));
    ASSERT_TRUE(writer);
    Feed(*writer);
    writer.reset();
    const Probed p = ProbeFile(path);
    EXPECT_EQ(p.audioCodec, QLatin1String("vorbis"));
    EXPECT_TRUE(p.videoCodec.isEmpty());
    EXPECT_NEAR(p.duration, 1.0, 0.05);
}

TEST(SinkWriters, MissingEncodersFailWithTheirCodes)
{
    QTemporaryDir dir;
    struct Case {
        std::uint16_t target;
        const char16_t* video;
        const char16_t* audio;
        int videoChoice, audioChoice;
        std::uint32_t audioMs;
        std::uint32_t code;
    };
    const Case cases[] = {
        {256, u"No Such Codec", u"PCM", 0, 0, 1000, 0x8F003403u},
        {256, u"Windows Media Video 9", u"PCM", 0, 0, 1000, 0x8F003403u},
        {256, u"Uncompressed", u"No Such Sound", 0, 0, 1000, 0x8F003104u},
        {262, u"", u"", 5, 0, 1000, 0x8F003406u},  // an outside encoder by class id
        {262, u"", u"", 2, 1, 1000, 0x8F003503u},  // HE-AAC
        {262, u"", u"", 2, 2, 1000, 0x8F003504u},
        {265, u"Uncompressed", u"", 0, 0, 0, 0x80004005u},  // Ogg video needs sound
        {266, u"Uncompressed", u"PCM", 0, 0, 0, 0x80004005u},
        {261, u"", u"", 0, 0, 1000, 0x80004005u},  // no media type for ".out"
        {258, u"", u"", 0, 0, 1000, 0x8F002402u},  // Windows Media Video 9
    };
    for (const Case& c : cases) {
        tagSAVE_SETTING_EX s = MediaSetting(dir.filePath("x.out"), c.target, 1000, c.audioMs);
        win::CopyToField(s.body.videoCompressor, 128, QString::fromUtf16(c.video));
        win::CopyToField(s.body.audioCompressor, 128, QString::fromUtf16(c.audio));
        s.body.videoEncoderChoice = c.videoChoice;
        s.body.audioEncoderChoice = c.audioChoice;
        win::HRESULT hr = 0;
        EXPECT_EQ(CreateWriter(&s, &hr), nullptr) << c.target;
        EXPECT_EQ(std::uint32_t(hr), c.code) << c.target << " " << QString::fromUtf16(c.video).toStdString();
    }
}

TEST(SinkWriters, MpegFormsAreRetypedAndSwitchFiles)
{
    QTemporaryDir dir;
    tagSAVE_SETTING_EX s = MediaSetting(dir.filePath("first.mpg"), 5, 1000, 1000);
    win::HRESULT hr = 1;
    std::unique_ptr<CMediaWriter> writer(CreateWriter(&s, &hr));
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->Setting().body.targetType, 257);
    EXPECT_EQ(writer->Setting().body.compressorIndex, 2);
    const QString second = dir.filePath("second.mpg");
    EXPECT_EQ(writer->SwitchFile(win::ToU16String(second).c_str()), win::S_OK);
    Feed(*writer);
    writer.reset();
    EXPECT_EQ(ProbeFile(second).videoCodec, QLatin1String("mpeg1video"));
    EXPECT_TRUE(QFile::exists(dir.filePath("first.mpg")));

    // Without sound there is nothing to switch, and no encoded data to hand out.
    s = MediaSetting(dir.filePath("v.mpg"), 257, 1000, 0);
    writer.reset(CreateWriter(&s, &hr));
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->SwitchFile(u"/nowhere.mpg"), win::E_FAIL);
    EXPECT_EQ(writer->SetEncodedDataProc([](const void*, std::uint32_t, void*) { return 1; }, nullptr), 0);
}

TEST(SinkWriters, MpegHandsOutWhatItWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("watched.mpg");
    const tagSAVE_SETTING_EX s = MediaSetting(path, 257, 1000, 1000);
    std::unique_ptr<CMediaWriter> writer(CreateWriter(&s, nullptr));
    ASSERT_TRUE(writer);
    QByteArray seen;
    const auto proc = [](const void* data, std::uint32_t bytes, void* user) {
        static_cast<QByteArray*>(user)->append(static_cast<const char*>(data), int(bytes));
        return 1;
    };
    ASSERT_EQ(writer->SetEncodedDataProc(proc, &seen), 1);
    Feed(*writer);
    writer.reset();
    EXPECT_GT(seen.size(), 1000);
    EXPECT_EQ(seen, ReadAll(path));
}

TEST(SinkWriters, WindowsMediaAudioCustomDescription)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.wma");
    tagSAVE_SETTING_EX s = MediaSetting(path, 2, 0, 1000);
    s.body.compressorIndex = 0xFFFF;
    s.body.audioFormat.wFormatTag = 0x161;
    std::unique_ptr<CMediaWriter> writer(CreateWriter(&s, nullptr));
    ASSERT_TRUE(writer);
    Feed(*writer);
    writer.reset();
    const Probed p = ProbeFile(path);
    EXPECT_EQ(p.format, QLatin1String("asf"));
    EXPECT_EQ(p.audioCodec, QLatin1String("wmav2"));

    win::HRESULT hr = 0;
    s.body.audioFormat.wFormatTag = 0x162;  // Professional: no encoder here
    EXPECT_EQ(CreateWriter(&s, &hr), nullptr);
    EXPECT_EQ(std::uint32_t(hr), 0x8F002402u);
    s.body.compressorIndex = 0;  // a profile index: there are no profiles
    EXPECT_EQ(CreateWriter(&s, &hr), nullptr);
}

TEST(SinkWriters, ChunkedSoundIsPaddedAtTheEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("chunks.mpg");
    const tagSAVE_SETTING_EX s = [&] {
        tagSAVE_SETTING_EX m = MediaSetting(path, 257, 0, 1000);
        m.body.compressorIndex = 16;
        return m;
    }();
    std::unique_ptr<CMediaWriter> writer(CreateWriter(&s, nullptr));
    ASSERT_TRUE(writer);
    auto* sink = dynamic_cast<SinkWriter*>(writer.get());
    ASSERT_TRUE(sink);
    std::vector<std::uint8_t> block(1000, 0);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(writer->WriteAudio(block.data(), 1000), 1);
    EXPECT_EQ(sink->AudioChunksEncoded(), 2);  // 9,216 of 10,000 bytes; the rest waits
    writer.reset();
    // Three chunks of 1,152 stereo samples, the last padded: 3,456 samples come back.
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                           QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    EXPECT_GE(ffmpeg.readAllStandardOutput().size(), 3 * 4608);
}

TEST(QuickTimeWriter, NeedsQuickTimeAndTakesTheRateInKbps)
{
    QTemporaryDir dir;
    tagSAVE_SETTING_EX s = MediaSetting(dir.filePath("m.mov"), 259, 1000, 1000);
    QuickTimeEnd();
    win::HRESULT hr = 0;
    EXPECT_EQ(CreateWriter(&s, &hr), nullptr);
    EXPECT_EQ(std::uint32_t(hr), 0x8F003204u);
    ASSERT_EQ(QuickTimeInit(), win::S_OK);
    win::CopyToField(s.body.audioCompressor, 128, QStringLiteral("MACE 6:1"));
    EXPECT_EQ(CreateWriter(&s, &hr), nullptr);  // no such encoder here
    EXPECT_EQ(std::uint32_t(hr), 0x8F001007u);

    s.body.width = 640;
    s.body.videoBitRateKbps = 1000;
    EXPECT_EQ(QuickTimeAverageDataRate(s), 125'000);
    s.body.videoBitRateKbps = 8;  // 1,000 bytes a second: a figure by width
    EXPECT_EQ(QuickTimeAverageDataRate(s), 300'000);
    s.body.width = 176;
    s.body.frameRate = 15;
    EXPECT_EQ(QuickTimeAverageDataRate(s), 7'000);
    s.body.videoBitRateKbps = 0;
    EXPECT_EQ(QuickTimeAverageDataRate(s), 0);
}

// One entry of the first stream of a kind ("v" or "a"), as ffprobe reports it.
QString StreamEntry(const QString& path, const char* kind, const char* entry)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                             QLatin1String(kind), QStringLiteral("-show_entries"),
                                             QStringLiteral("stream=") + QLatin1String(entry), QStringLiteral("-of"),
                                             QStringLiteral("csv=p=0"), path});
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0) return QString();
    return QString::fromLatin1(ffprobe.readAllStandardOutput()).trimmed();
}

// A 64 x 48 QuickTime video-only setting.
tagSAVE_SETTING_EX MovieSetting(const QString& path, std::uint16_t target, const QString& codec)
{
    tagSAVE_SETTING_EX s = VideoSetting(path, target, 64, 48, 25.0, 1000);
    win::CopyToField(s.body.videoCompressor, 128, codec);
    s.body.quality = 90;
    return s;
}

TEST(QuickTimeWriter, FieldModeSetsTheMovieFieldsOnA600Scale)
{
    ASSERT_EQ(QuickTimeInit(), win::S_OK);
    QTemporaryDir dir;
    const std::pair<std::uint16_t, const char*> modes[] = {{0, "progressive"}, {1, "tt"}, {2, "bb"}, {3, "bb"}};
    for (const auto& [mode, order] : modes) {
        const QString path = dir.filePath(QStringLiteral("f%1.mov").arg(mode));
        tagSAVE_SETTING_EX s = MovieSetting(path, 259, QStringLiteral("JPEG Codec"));
        s.body.fieldMode = mode;
        {
            SinkWriter writer(s, QuickTimePlan(s));
            ASSERT_EQ(writer.Result(), win::S_OK);
            RgbFrame frame(64, 48, [](int x, int y, std::uint8_t* bgr) { bgr[0] = bgr[1] = bgr[2] = std::uint8_t(x * 4 + y); });
            ASSERT_EQ(writer.WriteMapDib(&frame.record, 2), 1);
        }
        EXPECT_EQ(StreamEntry(path, "v", "field_order").toStdString(), order) << mode;
        EXPECT_EQ(StreamEntry(path, "v", "time_base"), QStringLiteral("1/600"));
    }
}

// Pictures drawn in 4:2:0 reach both compressor forms with their colours in place.
TEST(QuickTimeWriter, YuvPicturesKeepTheirColours)
{
    ASSERT_EQ(QuickTimeInit(), win::S_OK);
    QTemporaryDir dir;
    for (const std::uint16_t target : {259, 272}) {
        const QString path = dir.filePath(QStringLiteral("c%1.mov").arg(target));
        tagSAVE_SETTING_EX s = MovieSetting(path, target, QStringLiteral("JPEG Codec"));
        s.drawYv12 = 1;
        {
            SinkWriter writer(s, QuickTimePlan(s));
            ASSERT_EQ(writer.Result(), win::S_OK);
            // Red on the left, blue on the right: luma, then Cr, then Cb.
            MapDib frame{};
            frame.kind = MapKindHDib;
            frame.layout = MapLayoutYV12;
            frame.width = 64;
            frame.height = 48;
            frame.ownsObject = 1;
            frame.object = CreateDIB(64, 48, 12);
            auto* bytes = static_cast<std::uint8_t*>(win::GlobalLock(static_cast<win::HGLOBAL>(frame.object))) + 40;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) bytes[y * 64 + x] = x < 32 ? 81 : 41;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 32; ++x) {
                    bytes[64 * 48 + y * 32 + x] = x < 16 ? 240 : 110;
                    bytes[64 * 48 + 32 * 24 + y * 32 + x] = x < 16 ? 90 : 240;
                }
            win::GlobalUnlock(static_cast<win::HGLOBAL>(frame.object));
            const int written = writer.WriteMapDib(&frame, 3);
            ClearMapDibData(&frame);
            ASSERT_EQ(written, 1);
        }
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                               QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
                                               QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                                               QStringLiteral("rgb24"), QStringLiteral("-")});
        ASSERT_TRUE(ffmpeg.waitForFinished(30000));
        const QByteArray rgb = ffmpeg.readAllStandardOutput();
        ASSERT_EQ(rgb.size(), 64 * 48 * 3) << target;
        const auto at = [&](int x, int c) { return std::uint8_t(rgb.at((24 * 64 + x) * 3 + c)); };
        EXPECT_GT(at(10, 0), 170) << target;  // red
        EXPECT_LT(at(10, 2), 80) << target;
        EXPECT_GT(at(54, 2), 170) << target;  // blue
        EXPECT_LT(at(54, 0), 80) << target;
    }
}

// A movie without a sound track refuses sound, yet its sound clock runs on.
TEST(QuickTimeWriter, ClocksCountWhatWasAsked)
{
    ASSERT_EQ(QuickTimeInit(), win::S_OK);
    QTemporaryDir dir;
    tagSAVE_SETTING_EX s = MovieSetting(dir.filePath(QStringLiteral("mute.mov")), 259, QStringLiteral("JPEG Codec"));
    s.body.audioFormat = AudioSetting(QString(), 259, 0, 8000, 1).body.audioFormat;
    SinkWriter writer(s, QuickTimePlan(s));
    ASSERT_EQ(writer.Result(), win::S_OK);
    const std::vector<std::uint8_t> silence(3200);
    EXPECT_EQ(writer.WriteAudio(silence.data(), 3200), 0);
    EXPECT_EQ(writer.AudioMs(), 200);
}

// Sound goes into the movie 8 seconds at a time; the rest, shorter, at the end, nothing padded.
TEST(QuickTimeWriter, SoundLandsInEightSecondSegments)
{
    ASSERT_EQ(QuickTimeInit(), win::S_OK);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sound.mov"));
    const tagSAVE_SETTING_EX s = AudioSetting(path, 259, 10'000, 44100, 2);
    {
        SinkWriter writer(s, QuickTimePlan(s));
        ASSERT_EQ(writer.Result(), win::S_OK);
        std::uint64_t sample = 0;
        for (int block = 0; block < 50; ++block) {  // 200 ms each
            const auto tone = Tone(s.body.audioFormat, 35'280, sample);
            ASSERT_EQ(writer.WriteAudio(tone.data(), 35'280), 1);
            // 7.8 s are staged; at 8 s (1,411,200 bytes) the first segment goes in.
            if (block == 38 || block == 39) {
                EXPECT_EQ(writer.AudioChunksEncoded(), block == 39 ? 1 : 0);
            }
        }
        EXPECT_EQ(writer.AudioChunksEncoded(), 1);
    }
    EXPECT_EQ(StreamEntry(path, "a", "codec_name"), QStringLiteral("pcm_s16be"));
    EXPECT_EQ(StreamEntry(path, "a", "duration_ts"), QStringLiteral("441000"));
}

TEST(MpegParameters, RatesFollowKindAndQuality)
{
    struct Case {
        std::uint16_t index;
        std::uint16_t quality;
        std::uint32_t kbps;
        double frameRate;
        int kind, rateCode, gop;
        std::int64_t bitRate, maxRate;
    };
    const Case cases[] = {
        {0, 50, 0, 25.0, 0, 3, 12, 50 * 15'600 + 160'000, 1'856'000},
        {0, 50, 1500, 29.97, 0, 4, 15, 1'500'000, 1'856'000},
        {0, 50, 2000, 30.0, 0, 5, 15, 50 * 15'600 + 160'000, 1'856'000},
        {1, 10, 4000, 23.976, 2, 1, 15, 10 * 140'000 + 160'000, 6'000'000},
        {2, 50, 0, 24.0, 1, 2, 15, 1'130'000, 1'450'000},
        {4, 50, 0, 15.0, 3, 4, 15, 2'200'000, 0},
        {0, 101, 0, 25.0, 0, 3, 12, 4'000'000, 1'856'000},
    };
    for (const Case& c : cases) {
        tagSAVE_SETTING_EX s = VideoSetting(QStringLiteral("x"), 257, 320, 240, c.frameRate, 1000);
        s.body.compressorIndex = c.index;
        s.body.quality = c.quality;
        s.body.videoBitRateKbps = c.kbps;
        const MpegParameters p = MpegParametersOf(s);
        EXPECT_EQ(p.kind, c.kind) << c.index;
        EXPECT_EQ(p.rateCode, c.rateCode) << c.frameRate;
        EXPECT_EQ(p.gop, c.gop);
        EXPECT_EQ(p.videoBitRate, c.bitRate) << c.index << " q" << c.quality;
        EXPECT_EQ(p.maxRate, c.maxRate) << c.index;
    }
    EXPECT_EQ(MpegAudioBitRateKbps(200), 192);
    EXPECT_EQ(MpegAudioBitRateKbps(10), 32);
}

}  // namespace
