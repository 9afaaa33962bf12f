// Every writer over the source rates and sample sizes that cameras and files bring: each writes a
// one-second clip that FFmpeg's own tools read back with both streams lasting that second (within
// one frame) and the sound decoding back to the tone it was fed.
#include "export/mp3_writers.h"
#include "export/quicktime_writer.h"
#include "export/writer_factory.h"
#include "mediainfo/probelet.h"
#include "tests/export/writer_feed.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

using namespace encodrix;
using namespace encodrixtest;

namespace {

constexpr std::array<double, 6> kRates = {12.5, 15, 24, 25, 29.97, 50};
// The tone's share of the decoded sound above which it is the tone, not noise (sound coded at the
// lowest default rates keeps about 0.9; noise, or samples read at the wrong size, stay near 0).
constexpr double kToneNotNoise = 0.6;

struct Sound {
    std::uint16_t bits, channels;
    std::uint32_t rate;
};
constexpr std::array<Sound, 6> kSounds = {
    Sound{8, 1, 22050}, {8, 2, 44100}, {16, 1, 16000}, {16, 2, 48000}, {24, 1, 32000}, {24, 2, 44100}};

std::string SoundName(const Sound& s)
{
    return std::to_string(s.bits) + "bit" + (s.channels == 1 ? "Mono" : "Stereo") + std::to_string(s.rate);
}

tagSAVE_SETTING_EX WithSound(tagSAVE_SETTING_EX s, const Sound& sound)
{
    s.body.audioFormat = AudioSetting(QString(), 0, 0, sound.rate, sound.channels, sound.bits).body.audioFormat;
    return s;
}

// The PCM codec ffprobe names for samples of a size, stored as they come.
std::string PcmName(int bits)
{
    return bits == 8 ? "pcm_u8" : bits == 24 ? "pcm_s24le" : "pcm_s16le";
}

// Picture sizes that a form fixes whatever the setting says.
enum class Size { Setting, Rotated, Dv, Vcd, H263 };

struct WriterCase {
    const char* label;
    std::uint16_t target;
    std::uint16_t compressorIndex;
    const char16_t* videoCompressor;
    const char16_t* audioCompressor;
    int videoChoice, audioChoice;
    const char* file;
    const char* format;      // part of ffprobe's format name
    const char* videoCodec;
    const char* audioCodec;  // "pcm": the source's own sample size
    Size size = Size::Setting;
    int rotation = 0;
};

// clang-format off
const WriterCase kWriters[] = {
    {"AviMpeg4Mp3", 256, 0, u"Veltrane MPEG4 Encoder", u"Veltrane MP3 Encoder", 0, 0, "a.avi", "avi", "mpeg4", "mp3"},
    {"AviUncompressedPcm", 256, 0, u"Uncompressed", u"PCM", 0, 0, "b.avi", "avi", "rawvideo", "pcm"},
    {"AviMjpeg", 256, 0, u"Veltrane MJPG Encoder", u"IMA ADPCM", 0, 0, "c.avi", "avi", "mjpeg", "adpcm_ima_wav"},
    {"Dv", 256, 1, u"", u"", 0, 0, "dv.avi", "avi", "dvvideo", "pcm", Size::Dv},
    {"Mpeg1", 257, 0, u"", u"", 0, 0, "m1.mpg", "mpeg", "mpeg1video", "mp2"},
    {"Mpeg2", 257, 1, u"", u"", 0, 0, "m2.mpg", "mpeg", "mpeg2video", "mp2"},
    {"Vcd", 257, 2, u"", u"", 0, 0, "vcd.mpg", "mpeg", "mpeg1video", "mp2"},
    {"Mpeg2Rotated", 257, 1, u"", u"", 0, 0, "r.mpg", "mpeg", "mpeg2video", "mp2", Size::Rotated, 90},
    {"Mp4H264Aac", 269, 0, u"", u"", 0, 0, "h.mp4", "mp4", "h264", "aac"},
    {"Mp4Mpeg4Audiopress", 262, 0, u"", u"", 2, 5, "p.mp4", "mp4", "mpeg4", "aac"},
    {"Mp4H263Aac", 262, 0, u"", u"", 1, 0, "s.mp4", "mp4", "h263", "aac", Size::H263},
    {"Mp4Mpeg4Mp3", 267, 0, u"", u"", 0, 4, "m.mp4", "mp4", "mpeg4", "mp3"},
    {"ThreeGpMpeg4", 7, 0, u"", u"", 0, 0, "t.3gp", "3gp", "mpeg4", "aac"},
    {"Matroska", 266, 0, u"Veltrane H264 Encoder", u"Veltrane AAC Encoder", 0, 0, "k.mkv", "matroska", "h264", "aac"},
    {"QuickTimePng", 259, 0, u"png codec", u"16-bit big endian", 0, 0, "q.mov", "mov", "png", "pcm_s16be"},
    {"QuickTimeJpegRotated", 3, 0, u"nothing known", u"IMA 4:1", 0, 0, "j.mov", "mov", "mjpeg", "adpcm_ima_qt", Size::Rotated, 90},
    {"QuickTimeSession", 272, 0, u"Animation Codec", u"", 0, 0, "s.mov", "mov", "h264", "pcm_s16be"},
    {"MpegLibraryVcd", 257, 18, u"", u"", 0, 0, "v.mpg", "mpeg", "mpeg1video", "mp2", Size::Vcd},
    {"MpegLibrary", 257, 17, u"", u"", 0, 0, "l.mpg", "mpeg", "mpeg1video", "mp2"},
    {"MediaFileRotated", 261, 0, u"", u"", 0, 0, "f.mp4", "mp4", "h264", "aac", Size::Rotated, 270},
    {"MediaFileG726", 261, 0, u"", u"G.726", 0, 0, "g.avi", "avi", "h264", "adpcm_g726"},
    {"MediaFilePcm", 261, 0, u"", u"PCM", 0, 0, "m.mkv", "matroska", "h264", "pcm_s16le"},
    {"OggVideo", 265, 0, u"Veltrane MPEG4 Encoder", u"", 0, 0, "o.ogg", "ogg", "theora", "vorbis"},
};
// clang-format on

// The size a case's pictures come out at for a source rate.
std::pair<int, int> ExpectedSize(const WriterCase& c, double rate)
{
    switch (c.size) {
    case Size::Rotated: return {240, 320};
    case Size::Dv: return {720, rate == 25.0 ? 576 : 480};  // PAL at 25 frames a second, else NTSC
    case Size::H263: return {352, 288};  // the smallest H.263 size that holds 320 x 240
    case Size::Vcd: {
        // 240 lines at 29.97 frames a second, the rate that rates below 23.97 are coded at too.
        const int r = int((rate + 0.005) * 100);
        return {352, r < 2397 || (r >= 2997 && r < 3000) ? 240 : 288};
    }
    default: return {320, 240};
    }
}

// Variant v of writer w: the v-th source rate, and a sample size shifted by the writer, so that
// every writer meets every rate and every sample size.
class WriterTable : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    void SetUp() override { ASSERT_EQ(QuickTimeInit(), win::S_OK); }
    const WriterCase& writerCase() const { return kWriters[std::get<0>(GetParam())]; }
    double rate() const { return kRates[std::get<1>(GetParam())]; }
    const Sound& sound() const { return kSounds[(std::get<0>(GetParam()) + std::get<1>(GetParam())) % kSounds.size()]; }
    QTemporaryDir dir;
};

TEST_P(WriterTable, BothStreamsLastTheSourceAndTheSoundIsTheTone)
{
    const WriterCase& c = writerCase();
    if (qEnvironmentVariableIsSet("QZ_KEEP_OUTPUT")) dir.setAutoRemove(false);
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    tagSAVE_SETTING_EX s = WithSound(MediaSetting(path, c.target, 1000, 1000), sound());
    s.body.frameRate = rate();
    s.body.compressorIndex = c.compressorIndex;
    win::CopyToField(s.body.videoCompressor, 128, QString::fromUtf16(c.videoCompressor));
    win::CopyToField(s.body.audioCompressor, 128, QString::fromUtf16(c.audioCompressor));
    s.body.videoEncoderChoice = c.videoChoice;
    s.body.audioEncoderChoice = c.audioChoice;
    s.rotation = c.rotation;
    win::HRESULT hr = 1;
    std::unique_ptr<CMediaWriter> writer(CreateWriter(&s, &hr));
    ASSERT_TRUE(writer) << std::hex << hr;
    const Fed fed = Feed(*writer);
    if (HasFailure()) return;
    EXPECT_TRUE(writer->Close());
    writer.reset();

    // The pictures last as long as the pictures fed, the sound as long as the sound fed (a second),
    // each within a frame.
    const double frame = 1.0 / rate();
    const double pictures = fed.frames * frame, heardFor = double(fed.samples) / sound().rate;
    const Probed p = ProbeFile(path);
    EXPECT_TRUE(p.format.contains(QLatin1String(c.format))) << p.format.toStdString();
    EXPECT_EQ(p.videoCodec.toStdString(), c.videoCodec);
    EXPECT_EQ(p.audioCodec.toStdString(), std::string(c.audioCodec) == "pcm" ? PcmName(sound().bits) : c.audioCodec);
    const auto [width, height] = ExpectedSize(c, rate());
    EXPECT_EQ(p.width, width);
    EXPECT_EQ(p.height, height);
    EXPECT_NEAR(p.videoSpan, pictures, frame + 0.001) << p.frames << " pictures for " << fed.frames;
    const HeardTone heard = ListenTo(path, int(sound().rate));
    EXPECT_NEAR(heardFor, 1.0, 0.001);
    EXPECT_NEAR(heard.span, heardFor, frame + 0.001);
    EXPECT_GT(heard.toneShare, kToneNotNoise);

    // Probelet reads the same picture size and duration, where it reads them.
    MFI_HANDLE handle = MFI_OpenFile(win::ToU16String(path).c_str());
    if (!handle) return;  // a container Probelet does not read
    tagSTREAM_INFORMATION info{};
    ASSERT_EQ(MFI_GetFileInfo(handle, &info), win::S_OK);
    if (info.width != 0 || info.height != 0) {
        EXPECT_EQ(info.width, width);
        EXPECT_EQ(info.height, height);
    }
    if (info.videoDuration > 0) {
        EXPECT_NEAR(info.videoDuration, 1000 * pictures, 1000 * frame + 1);
    }
    MFI_Close(handle);
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterTable,
                         ::testing::Combine(::testing::Range(0, int(std::size(kWriters))), ::testing::Range(0, 6)),
                         [](const auto& info) {
                             const int w = std::get<0>(info.param);
                             const int v = std::get<1>(info.param);
                             return std::string(kWriters[w].label) + "_" + std::to_string(int(kRates[v] * 100)) + "_" +
                                    SoundName(kSounds[(w + v) % kSounds.size()]);
                         });

// The sound-only writers: each sample size and count of channels, with a video duration in the
// setting that they have no pictures for.
struct SoundCase {
    const char* label;
    std::uint16_t target;
    std::uint16_t compressorIndex;
    const char16_t* audioCompressor;
    const char* file;
    const char* audioCodec;  // "pcm": the source's own sample size
    double tolerance = 0.03;   // of the sound's length, in seconds
    bool codecWriter = false;  // the MP3 writer on the system codec, made directly
};

const SoundCase kSoundWriters[] = {
    {"Wave", 0, 0, u"", "w.wav", "pcm"},
    {"Mp3Library", 1, 0, u"Veltrane MP3 Encoder", "l.mp3", "mp3"},
    {"Mp3Codec", 1, 0, u"MPEG Layer-3", "c.mp3", "mp3", 0.03, true},
    // FFmpeg's WMA loses up to a frame (64 ms at 32 kHz) of a tone that stops dead, as its own
    // command-line tools do.
    {"WindowsMediaAudio", 2, 0xFFFF, u"", "a.wma", "wmav2", 0.07},
    {"OggAudio", 8, 0, u"", "a.ogg", "vorbis"},
};

class SoundWriterTable : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    QTemporaryDir dir;
};

TEST_P(SoundWriterTable, SoundLastsTheSourceAndIsTheTone)
{
    const SoundCase& c = kSoundWriters[std::get<0>(GetParam())];
    const Sound& sound = kSounds[std::get<1>(GetParam())];
    if (qEnvironmentVariableIsSet("QZ_KEEP_OUTPUT")) dir.setAutoRemove(false);
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    tagSAVE_SETTING_EX s = WithSound(MediaSetting(path, c.target, 1000, 1000), sound);
    s.body.compressorIndex = c.compressorIndex;
    s.body.audioFormat.wFormatTag = c.target == 2 ? 0x161 : win::WAVE_FORMAT_PCM;
    win::CopyToField(s.body.audioCompressor, 128, QString::fromUtf16(c.audioCompressor));
    win::HRESULT hr = 1;
    std::unique_ptr<CMediaWriter> writer;
    if (c.codecWriter)
        writer = std::make_unique<Mp3CodecWriter>(s);
    else
        writer.reset(CreateWriter(&s, &hr));
    ASSERT_TRUE(writer && writer->Result() == win::S_OK) << std::hex << hr;
    const Fed fed = Feed(*writer);
    if (HasFailure()) return;
    EXPECT_EQ(fed.frames, 0);  // no pictures asked for
    EXPECT_TRUE(writer->Close());
    writer.reset();

    const Probed p = ProbeFile(path);
    EXPECT_TRUE(p.videoCodec.isEmpty());
    EXPECT_EQ(p.audioCodec.toStdString(), std::string(c.audioCodec) == "pcm" ? PcmName(sound.bits) : c.audioCodec);
    const HeardTone heard = ListenTo(path, int(sound.rate));
    EXPECT_NEAR(heard.span, 1.0, c.tolerance);
    EXPECT_GT(heard.toneShare, kToneNotNoise);
}

INSTANTIATE_TEST_SUITE_P(Writers, SoundWriterTable,
                         ::testing::Combine(::testing::Range(0, int(std::size(kSoundWriters))), ::testing::Range(0, 6)),
                         [](const auto& info) {
                             return std::string(kSoundWriters[std::get<0>(info.param)].label) + "_" +
                                    SoundName(kSounds[std::get<1>(info.param)]);
                         });

// The LPCM form (which no outside reader knows) stores 16-bit samples big-endian; other sizes are
// refused when the writer is made, and no file is left.
TEST(LpcmTable, SixteenBitSoundReadsBackOthersAreRefused)
{
    QTemporaryDir dir;
    for (const Sound& sound : kSounds) {
        const QString path = dir.filePath(QString::fromStdString(SoundName(sound) + ".lpcm"));
        const tagSAVE_SETTING_EX s = WithSound(MediaSetting(path, 4, 1000, 1000), sound);
        win::HRESULT hr = 1;
        std::unique_ptr<CMediaWriter> writer(CreateWriter(&s, &hr));
        if (sound.bits != 16) {
            EXPECT_FALSE(writer) << SoundName(sound);
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        ASSERT_TRUE(writer);
        Feed(*writer);
        EXPECT_TRUE(writer->Close());
        writer.reset();
        const QByteArray file = ReadAll(path);
        ASSERT_GT(file.size(), 46);
        std::vector<std::int16_t> mono;
        for (int at = 46; at + 2 * sound.channels <= file.size(); at += 2 * sound.channels)
            mono.push_back(std::int16_t(std::uint8_t(file[at]) << 8 | std::uint8_t(file[at + 1])));
        const HeardTone heard = FindTone(mono, int(sound.rate));
        EXPECT_NEAR(heard.span, 1.0, 0.01) << SoundName(sound);
        EXPECT_GT(heard.toneShare, kToneNotNoise) << SoundName(sound);
    }
}

// A GIF has pictures only: its images last the source's times at every rate, though each delay is
// counted in hundredths of a second.
TEST(GifTable, ImagesLastTheSourceAtEveryRate)
{
    QTemporaryDir dir;
    for (const double rate : kRates) {
        const QString path = dir.filePath(QStringLiteral("g%1.gif").arg(int(rate * 100)));
        tagSAVE_SETTING_EX s = VideoSetting(path, 260, 64, 48, rate, 1000);
        std::unique_ptr<CMediaWriter> writer(CreateWriter(&s, nullptr));
        ASSERT_TRUE(writer);
        const Fed fed = Feed(*writer);
        EXPECT_TRUE(writer->Close());
        writer.reset();
        const Probed p = ProbeFile(path);
        EXPECT_EQ(p.videoCodec, QLatin1String("gif"));
        // Each delay is rounded to a hundredth, never the sum.
        EXPECT_NEAR(p.videoSpan, fed.frames / rate, 0.0051) << rate;
    }
}

}  // namespace
