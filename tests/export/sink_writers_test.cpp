// The container writers' own behaviours: missing encoders, the MPEG forms and their file switch and
// data hand-out, chunked sound, the QuickTime movie's fields, colours and sound segments.
#include "export/graph_writers.h"
#include "export/mpeg_parameters.h"
#include "export/quicktime_writer.h"
#include "export/sink_writer.h"
#include "export/writer_factory.h"
#include "mediainfo/probelet.h"
#include "tests/export/writer_feed.h"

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

TEST(SinkWriters, OggAudioCarriesVorbis)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ogg");
    const tagSAVE_SETTING_EX s = MediaSetting(path, 8, 0, 1000);
    win::HRESULT hr = 1;
    // Owning the raw pointer at once means that a failed assertion further down still destroys the
    // writer.
    std::unique_ptr<CMediaWriter> writer(CreateWriter(&s, &hr));
    ASSERT_TRUE(writer);
    Feed(*writer);
    // The file is complete only after the writer is destroyed, so the probe has to come after
    // this.
    writer.reset();
    const Probed p = ProbeFile(path);
    EXPECT_EQ(p.audioCodec, QLatin1String("vorbis"));
    EXPECT_TRUE(p.videoCodec.isEmpty());
    EXPECT_NEAR(p.duration, 1.0, 0.05);
}

// Each row is refused for one reason, and the code tells the reasons apart. Rows differ in target,
// compressor names, encoder choices and sound length; the pictures last 1000 ms throughout.
TEST(SinkWriters, MissingEncodersFailWithTheirCodes)
{
    QTemporaryDir dir;
    struct Case {
        std::uint16_t target;
        const char16_t* video;
        const char16_t* audio;
        int videoChoice, audioChoice;
        std::uint32_t audioMs;
        // Unsigned so that the codes can be written as plain hexadecimal literals; the result is
        // cast to match when compared.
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
        // The same ".out" path serves all the rows, because the target that goes by the extension
        // needs one that means nothing.
        tagSAVE_SETTING_EX s = MediaSetting(dir.filePath("x.out"), c.target, 1000, c.audioMs);
        win::CopyToField(s.body.videoCompressor, 128, QString::fromUtf16(c.video));
        win::CopyToField(s.body.audioCompressor, 128, QString::fromUtf16(c.audio));
        s.body.videoEncoderChoice = c.videoChoice;
        s.body.audioEncoderChoice = c.audioChoice;
        // Starts as success, so the expected code must have been stored by the factory.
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
    // Target 5 was asked for; the writer's own copy of the setting shows it turned into target 257
    // with compressor index 2. The caller's setting is const to the factory, so the change is
    // visible only here.
    EXPECT_EQ(writer->Setting().body.targetType, 257);
    EXPECT_EQ(writer->Setting().body.compressorIndex, 2);
    const QString second = dir.filePath("second.mpg");
    // Switched before any sample is fed, so the whole stream goes into the second file. The first
    // one was already created and stays on disk.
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
    // 0 is the refusal here; with sound the same call answers 1, as the next test shows. The
    // lambda captures nothing, so it can be passed as a plain function pointer.
    EXPECT_EQ(writer->SetEncodedDataProc([](const void*, std::uint32_t, void*) { return 1; }, nullptr), 0);
}

TEST(SinkWriters, MpegHandsOutWhatItWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("watched.mpg");
    const tagSAVE_SETTING_EX s = MediaSetting(path, 257, 1000, 1000);
    // A null result pointer is accepted when the caller only wants to know whether there is a
    // writer.
    std::unique_ptr<CMediaWriter> writer(CreateWriter(&s, nullptr));
    ASSERT_TRUE(writer);
    // Collects the bytes through the user pointer, so it has to stay alive for as long as the
    // writer may call the proc.
    QByteArray seen;
    const auto proc = [](const void* data, std::uint32_t bytes, void* user) {
        static_cast<QByteArray*>(user)->append(static_cast<const char*>(data), int(bytes));
        return 1;
    };
    // Installed before the first sample; output written earlier would be missing from seen and the
    // comparison with the file would fail.
    ASSERT_EQ(writer->SetEncodedDataProc(proc, &seen), 1);
    Feed(*writer);
    // Compared only after the writer is gone, so that what it writes while finishing is in both
    // the file and the copy.
    writer.reset();
    EXPECT_GT(seen.size(), 1000);
    EXPECT_EQ(seen, ReadAll(path));
}

TEST(SinkWriters, WindowsMediaAudioCustomDescription)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.wma");
    tagSAVE_SETTING_EX s = MediaSetting(path, 2, 0, 1000);
    // 0xFFFF selects the format described in audioFormat instead of a numbered profile, so
    // wFormatTag decides the encoder: 0x161 comes out as wmav2, 0x162 is refused.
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
    // The tag is still 0x162, but the index now asks for a profile, and that alone is enough to be
    // refused.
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
    // The chunk counter belongs to SinkWriter and is not reachable through the base class.
    auto* sink = dynamic_cast<SinkWriter*>(writer.get());
    ASSERT_TRUE(sink);
    // 1,000 bytes do not divide the 4,608-byte chunk, so chunks have to be assembled across calls:
    // 10,000 bytes give two chunks and leave 784 bytes waiting.
    std::vector<std::uint8_t> block(1000, 0);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(writer->WriteAudio(block.data(), 1000), 1);
    EXPECT_EQ(sink->AudioChunksEncoded(), 2);  // 9,216 of 10,000 bytes; the rest waits
    // Destroying the writer pads the waiting 784 bytes to a full chunk and encodes it as the
    // third.
    writer.reset();
    // Three chunks of 1,152 stereo samples, the last padded: 3,456 samples come back.
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                           QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    // 3 x 1,152 samples x 4 bytes = 13,824 bytes. It is a lower bound, so extra samples from the
    // decoder do no harm; without the padded chunk only 9,216 bytes could be expected.
    EXPECT_GE(ffmpeg.readAllStandardOutput().size(), 3 * 4608);
}

TEST(QuickTimeWriter, NeedsQuickTimeAndTakesTheRateInKbps)
{
    QTemporaryDir dir;
    tagSAVE_SETTING_EX s = MediaSetting(dir.filePath("m.mov"), 259, 1000, 1000);
    // Shuts QuickTime down first, so that the refusal does not depend on whether an earlier test
    // in the same process had started it.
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
    // 1000 kbit/s x 1000 / 8 = 125,000 bytes a second; the function answers in bytes, not bits.
    EXPECT_EQ(QuickTimeAverageDataRate(s), 125'000);
    s.body.videoBitRateKbps = 8;  // 1,000 bytes a second: a figure by width
    EXPECT_EQ(QuickTimeAverageDataRate(s), 300'000);
    // A narrower picture at a lower frame rate gets a much smaller replacement for the same 8
    // kbit/s.
    s.body.width = 176;
    s.body.frameRate = 15;
    EXPECT_EQ(QuickTimeAverageDataRate(s), 7'000);
    // 0 is passed through and not replaced by a figure by width, unlike the too small rate above.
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
    // Field mode and the order ffprobe should report; modes 2 and 3 both have to come out bottom
    // field first.
    const std::pair<std::uint16_t, const char*> modes[] = {{0, "progressive"}, {1, "tt"}, {2, "bb"}, {3, "bb"}};
    for (const auto& [mode, order] : modes) {
        const QString path = dir.filePath(QStringLiteral("f%1.mov").arg(mode));
        tagSAVE_SETTING_EX s = MovieSetting(path, 259, QStringLiteral("JPEG Codec"));
        s.body.fieldMode = mode;
        {
            SinkWriter writer(s, QuickTimePlan(s));
            ASSERT_EQ(writer.Result(), win::S_OK);
            // A grey gradient; x * 4 + y reaches 299 in the far corner and wraps to 43 in the
            // byte, which is fine because only the stream's fields are checked.
            RgbFrame frame(64, 48, [](int x, int y, std::uint8_t* bgr) { bgr[0] = bgr[1] = bgr[2] = std::uint8_t(x * 4 + y); });
            ASSERT_EQ(writer.WriteMapDib(&frame.record, 2), 1);
        }
        EXPECT_EQ(StreamEntry(path, "v", "field_order").toStdString(), order) << mode;
        // On this scale one picture at 25 a second lasts exactly 24 units.
        EXPECT_EQ(StreamEntry(path, "v", "time_base"), QStringLiteral("1/600"));
    }
}

// Pictures drawn in 4:2:0 reach both compressor forms with their colours in place.
TEST(QuickTimeWriter, YuvPicturesKeepTheirColours)
{
    ASSERT_EQ(QuickTimeInit(), win::S_OK);
    QTemporaryDir dir;
    // Both targets get the same picture, so each compressor form has to handle 4:2:0 input by
    // itself.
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
            // Makes ClearMapDibData below responsible for freeing the DIB.
            frame.ownsObject = 1;
            // 12 bits a pixel: 3,072 bytes of luma and two colour planes of 768 bytes each.
            frame.object = CreateDIB(64, 48, 12);
            // The pixels follow the 40-byte bitmap header in the same memory block. The lock has
            // to be released again before the writer gets the frame.
            auto* bytes = static_cast<std::uint8_t*>(win::GlobalLock(static_cast<win::HGLOBAL>(frame.object))) + 40;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) bytes[y * 64 + x] = x < 32 ? 81 : 41;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 32; ++x) {
                    // Cr begins at byte 3,072 and Cb at 3,840, one value for each 2 x 2 pixels.
                    // Red has the high Cr and blue the high Cb, so a writer that mixed up the
                    // planes would swap the two halves.
                    bytes[64 * 48 + y * 32 + x] = x < 16 ? 240 : 110;
                    bytes[64 * 48 + 32 * 24 + y * 32 + x] = x < 16 ? 90 : 240;
                }
            win::GlobalUnlock(static_cast<win::HGLOBAL>(frame.object));
            const int written = writer.WriteMapDib(&frame, 3);
            // Freed before the assertion, which would leave the function and leak the DIB if the
            // write had failed.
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
        // Reads one colour channel in row 24, the middle of the picture.
        const auto at = [&](int x, int c) { return std::uint8_t(rgb.at((24 * 64 + x) * 3 + c)); };
        // Columns 10 and 54 lie well away from the edge at 32, and the limits are wide, because
        // JPEG and the reduced colour planes blur the edge and shift the values.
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
    // The sound length stays 0, so the movie gets no sound track, but the clock still needs a
    // format to turn bytes into time.
    s.body.audioFormat = AudioSetting(QString(), 259, 0, 8000, 1).body.audioFormat;
    SinkWriter writer(s, QuickTimePlan(s));
    ASSERT_EQ(writer.Result(), win::S_OK);
    const std::vector<std::uint8_t> silence(3200);
    EXPECT_EQ(writer.WriteAudio(silence.data(), 3200), 0);
    // 3,200 bytes at 16,000 bytes a second are 200 ms, although the write was refused.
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
        // 50 blocks of 8,820 samples, 4 bytes each, make the full 10 seconds.
        for (int block = 0; block < 50; ++block) {  // 200 ms each
            const auto tone = Tone(s.body.audioFormat, 35'280, sample);
            ASSERT_EQ(writer.WriteAudio(tone.data(), 35'280), 1);
            // 7.8 s are staged; at 8 s (1,411,200 bytes) the first segment goes in.
            if (block == 38 || block == 39) {
                EXPECT_EQ(writer.AudioChunksEncoded(), block == 39 ? 1 : 0);
            }
        }
        // Two seconds are still staged here and only enter the movie when the writer is destroyed
        // at the end of this scope.
        EXPECT_EQ(writer.AudioChunksEncoded(), 1);
    }
    EXPECT_EQ(StreamEntry(path, "a", "codec_name"), QStringLiteral("pcm_s16be"));
    // Exactly 10 x 44,100 samples: padding the last segment to 8 seconds would have given 705,600.
    EXPECT_EQ(StreamEntry(path, "a", "duration_ts"), QStringLiteral("441000"));
}

TEST(MpegParameters, RatesFollowKindAndQuality)
{
    // Input first (compressor index, quality, requested rate, frame rate), then the values
    // expected back.
    struct Case {
        std::uint16_t index;
        std::uint16_t quality;
        std::uint32_t kbps;
        double frameRate;
        int kind, rateCode, gop;
        std::int64_t bitRate, maxRate;
    };
    // A requested rate is used if it fits: 1500 kbit/s stays, but 2000 is above the 1,856,000
    // limit and gives way to the quality formula, 50 x 15,600 + 160,000 = 940,000. The same
    // happens to 4000 kbit/s at index 1, where quality 10 gives 1,560,000. Quality 101 yields a
    // fixed 4,000,000, which is not held to the limit. The group length is 12 at 25 pictures a
    // second and 15 in the other rows.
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
    // The request is moved to a rate the encoder has: 200 goes down to 192, and 10 goes up to 32.
    EXPECT_EQ(MpegAudioBitRateKbps(200, 44100), 192);
    EXPECT_EQ(MpegAudioBitRateKbps(10, 48000), 32);
    // Below 32,000 Hz the encoder takes the lower rates only: 224 kbit/s becomes 160.
    EXPECT_EQ(MpegAudioBitRateKbps(224, 22050), 160);
    EXPECT_EQ(MpegAudioBitRateKbps(128, 16000), 128);
    // 8,000 Hz sound is raised to 16,000 Hz for encoding.
    EXPECT_EQ(MpegAudioEncodedRate(8000), 16000);
}

// A crop rectangle is clamped to the picture: one reaching outside it, or holding nothing of it,
// draws the whole picture; one inside it draws that part. (Red left half, blue right half.)
TEST(SinkWriters, CropRectanglesAreClampedToThePicture)
{
    QTemporaryDir dir;
    struct Case {
        win::RECT crop;
        bool leftRed, rightBlue;
    } cases[] = {
        {{-10, -10, 5000, 5000}, true, true},
        {{100, 100, 10, 10}, true, true},   // nothing inside: the whole picture
        {{80, -20, 400, 120}, false, true},  // the right half, clamped
    };
    for (const Case& c : cases) {
        // The left edge differs in each case, so each gets a file of its own.
        const QString path = dir.filePath(QStringLiteral("crop%1.avi").arg(c.crop.left));
        // 40 ms at 25 pictures a second is a single picture.
        tagSAVE_SETTING_EX s = VideoSetting(path, 256, 64, 48, 25.0, 40);
        win::CopyToField(s.body.videoCompressor, 128, QStringLiteral("Uncompressed"));
        // The setting keeps only a pointer, so this copy has to live at least as long as the
        // writer in the same loop round.
        win::RECT crop = c.crop;
        s.cropRect = &crop;
        std::unique_ptr<CMediaWriter> writer(CreateWriter(&s, nullptr));
        ASSERT_TRUE(writer);
        // The source is larger than the 64 x 48 output, so the chosen part is also scaled. In the
        // third case x is clamped from 80..400 to 80..160 and y from -20..120 to 0..120, which is
        // exactly the blue half.
        RgbFrame frame(160, 120, [](int x, int, std::uint8_t* bgr) {
            bgr[0] = x < 80 ? 0 : 255;
            bgr[1] = 0;
            bgr[2] = x < 80 ? 255 : 0;
        });
        ASSERT_EQ(writer->WriteMapDib(&frame.record, 1), 1) << c.crop.left;
        EXPECT_TRUE(writer->Close());
        writer.reset();
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
        ASSERT_TRUE(ffmpeg.waitForFinished(30000));
        const QByteArray rgb = ffmpeg.readAllStandardOutput();
        ASSERT_EQ(rgb.size(), 64 * 48 * 3);
        const auto red = [&](int x) { return std::uint8_t(rgb.at((24 * 64 + x) * 3)); };
        // Column 4 falls in the left half and column 60 in the right. For the whole picture they
        // show red and blue; for the third crop both are blue, so the red channel is low in both.
        EXPECT_EQ(red(4) > 200, c.leftRed) << c.crop.left;
        EXPECT_EQ(red(60) < 50, c.rightBlue) << c.crop.left;
    }
}

}  // namespace
