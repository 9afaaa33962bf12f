// Media conversion: the setting made for each target extension, the conversion itself through the
// real media objects and writers, cancelling, and the argument checks of the ME exports.
#include "engine/encodrix_catalogue.h"
#include "engine/lorvanta.h"
#include "engine/media_conversion.h"
#include "engine/saving_exports.h"
#include "mediainfo/stream_information.h"
#include "platform/ingestor/ingestor.h"
#include "tests/engine/mock_stream_source.h"
#include "tests/platform/shutterbox/media_probe.h"
#include "platform/win/utf16.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>

#include <unistd.h>

using namespace testsupport;
using testsupport::MockSource;
using win::E_FAIL;

namespace {

// Zero sizes and durations describe a source that lacks that stream: a sound-only source has width
// 0, a mute one has audioMs 0. The byte rate, block size and sample width stay 0 in the source
// format, so the values expected of a setting have to be worked out by the conversion.
tagSTREAM_INFORMATION SourceInfo(int width, int height, double fps, int videoMs, int audioMs, std::uint32_t rate,
                                 std::uint16_t channels)
{
    tagSTREAM_INFORMATION info;
    info.width = std::int16_t(width);
    info.height = std::int16_t(height);
    info.frameRate = fps;
    info.videoDuration = videoMs;
    info.audioDuration = audioMs;
    win::WAVEFORMATEX format{};
    format.wFormatTag = 0x55;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    std::memcpy(&info.waveFormat, &format, sizeof format);
    return info;
}

// A catalogue with three ASF video profiles and two Windows Media audio profiles, whose QuickTime
// sound check refuses everything.
EncodrixCatalogue ThreeProfiles()
{
    // The counts decide which compressor indexes survive: with three video profiles index 2 is
    // kept and 7 falls back to 0, and with two audio profiles index 1 is kept and 3 falls back to
    // 0.
    EncodrixCatalogue catalogue;
    catalogue.videoCompressorNumb = [](std::uint16_t type) { return type == 258 ? 3 : 0; };
    catalogue.audioCompressorNumb = [](std::uint16_t type) { return type == 2 ? 2 : 0; };
    catalogue.isMovAudioFormatValid = [](const char16_t*, const win::WAVEFORMATEX*) { return 0; };
    return catalogue;
}

// One source and target pair. The index is the one asked for before the call and index_after the
// one left in the setting; the fields after the result are compared only when the result is 0.
struct TargetCase {
    const char16_t* target;
    tagSTREAM_INFORMATION info;
    std::uint16_t index;
    win::HRESULT result;
    int type, width, height;
    double fps;
    std::uint32_t rate;
    int channels, index_after;
    // Compared with whether the setting has a video duration. The size alone does not tell: the
    // .wav row keeps 640 x 480 although no video is written.
    bool keepsVideo;
};

TEST(ConversionSetting, FollowsTheTargetExtension)
{
    const auto hd = SourceInfo(1280, 720, 30, 60000, 58000, 48000, 6);
    const auto vga = SourceInfo(640, 480, 30, 1000, 1000, 22050, 1);
    const auto pal = SourceInfo(720, 576, 25, 1000, 1000, 44100, 2);
    const auto slow = SourceInfo(320, 240, 5, 1000, 1000, 8000, 1);
    const auto mute = SourceInfo(320, 240, 25, 1000, 0, 0, 0);
    const auto sound = SourceInfo(0, 0, 0, 0, 1000, 22050, 1);
    // The lowest sound rate depends on the target: 22050 Hz stays for .wav, becomes 32000 for .mpg
    // and .mp3, and 44100 for .wmv, .wma and .asf. Six channels come down to two. Extensions match
    // in either case, and a dot in a folder name does not count as one. A sound-only source turns
    // .asf into the audio type 2 but makes .avi fail, just as a mute source makes .mp3 fail.
    const TargetCase cases[] = {
        // target, source, index, result, type, width, height, fps, rate, channels, index after, video kept
        {u"/o/a.avi", slow, 5, 0, 256, 320, 240, 25.0, 11025, 1, 0, true},
        {u"/o/a.mpg", vga, 0, 0, 257, 352, 240, 29.97, 32000, 1, 0, true},
        {u"/o/a.MPEG", pal, 0, 0, 257, 352, 240, 29.97, 44100, 2, 0, true},
        {u"/o/a.mpg", hd, 0, 0, 257, 352, 288, 25.0, 48000, 2, 0, true},
        {u"/o/a.wmv", vga, 1, 0, 258, 640, 480, 25.0, 44100, 1, 1, true},
        {u"/o/a.mov", vga, 0, 0, 259, 352, 240, 29.97, 44100, 2, 0, true},
        {u"/o/a.Asf", hd, 7, 0, 258, 1280, 720, 25.0, 48000, 2, 0, true},
        {u"/o/a.asf", hd, 2, 0, 258, 1280, 720, 25.0, 48000, 2, 2, true},
        {u"/o/a.asf", sound, 3, 0, 2, 0, 0, 0, 44100, 1, 0, false},
        {u"/o/a.wav", vga, 0, 0, 0, 640, 480, 30, 22050, 1, 0, false},
        {u"/o/a.mp3", sound, 0, 0, 1, 0, 0, 0, 32000, 1, 0, false},
        {u"/o/a.mp3", hd, 0, 0, 1, 1280, 720, 30, 48000, 2, 0, false},
        {u"/o/a.wma", sound, 1, 0, 2, 0, 0, 0, 44100, 1, 1, false},
        {u"/o/a.mp3", mute, 0, E_FAIL, 0, 0, 0, 0, 0, 0, 0, false},
        {u"/o/a.avi", sound, 0, E_FAIL, 0, 0, 0, 0, 0, 0, 0, false},
        {u"/o/a.ogg", vga, 0, E_FAIL, 0, 0, 0, 0, 0, 0, 0, false},
        {u"/o/noextension", vga, 0, E_FAIL, 0, 0, 0, 0, 0, 0, 0, false},
        {u"/o.avi/noextension", vga, 0, E_FAIL, 0, 0, 0, 0, 0, 0, 0, false},
    };
    const EncodrixCatalogue catalogue = ThreeProfiles();
    UseCatalogue(&catalogue);
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.target).toStdString() + " " + std::to_string(c.info.width));
        tagSAVE_SETTING_EX setting{};
        setting.cbSize = sizeof setting;
        // This field works both ways: it carries the requested index in and the accepted index
        // out.
        setting.body.compressorIndex = c.index;
        ASSERT_EQ(conversion::FillSettingForTarget(c.info, c.target, setting), c.result);
        if (c.result != 0) continue;
        const tagSAVE_SETTING& body = setting.body;
        EXPECT_EQ(body.targetType, c.type);
        EXPECT_EQ(body.width, c.width);
        EXPECT_EQ(body.height, c.height);
        EXPECT_DOUBLE_EQ(body.frameRate, c.fps);
        EXPECT_EQ(body.quality, 100);
        EXPECT_EQ(body.compressorIndex, c.index_after);
        EXPECT_EQ(body.videoDurationMs != 0, c.keepsVideo);
        const win::WAVEFORMATEX& audio = body.audioFormat;
        // Whatever the source format, the setting asks for 16-bit PCM. For 44100 Hz stereo that
        // gives blocks of 2 * 2 = 4 bytes and 44100 * 4 = 176400 bytes a second.
        EXPECT_EQ(audio.wFormatTag, win::WAVE_FORMAT_PCM);
        EXPECT_EQ(audio.nSamplesPerSec, c.rate);
        EXPECT_EQ(audio.nChannels, c.channels);
        EXPECT_EQ(audio.wBitsPerSample, 16);
        EXPECT_EQ(audio.nBlockAlign, 2 * c.channels);
        EXPECT_EQ(audio.nAvgBytesPerSec, c.rate * 2 * c.channels);
    }
    UseCatalogue(nullptr);
}

TEST(ConversionSetting, SampleRatesSnapUpwards)
{
    // The pairs sit on and just above the steps: 22050 stays, while 22051 goes up to 24000. Zero
    // gets the lowest step, 11025, and a rate above 48000 passes through unchanged.
    const std::pair<std::uint32_t, std::uint32_t> rates[] = {{0, 11025},      {8000, 11025},  {11026, 22050},
                                                             {22050, 22050},  {22051, 24000}, {24001, 32000},
                                                             {44100, 44100},  {44101, 48000}, {48001, 48001},
                                                             {96000, 96000}};
    for (const auto& [rate, snapped] : rates) EXPECT_EQ(conversion::SnapSampleRate(rate), snapped) << rate;
}

// Running out of samples counts as success, because a sound stream may be shorter than the range
// asked for. Any other error, here E_OUTOFMEMORY, has to reach the caller unchanged.
TEST(ConversionAudio, SoundEndingEarlyReadsAsSilence)
{
    using ::testing::_;
    using ::testing::Return;
    ::testing::NiceMock<MockSource> source;
    const win::WAVEFORMATEX format{1, 1, 8000, 16000, 2, 16, 0};
    std::uint8_t buffer[8] = {};
    EXPECT_CALL(source, GetAudioData(100, 300, _, _, _)).WillOnce(Return(ingestor::kNoMoreSamples));
    EXPECT_EQ(conversion::ReadAudioInto(&source, 100, 300, format, buffer, sizeof buffer), 0);
    EXPECT_CALL(source, GetAudioData(100, 300, _, _, _)).WillOnce(Return(win::E_OUTOFMEMORY));
    EXPECT_EQ(conversion::ReadAudioInto(&source, 100, 300, format, buffer, sizeof buffer), win::E_OUTOFMEMORY);
}

// Starts the media library before each conversion and shuts it down afterwards. Targets are placed
// in the temporary home; the shared source has two seconds of 160 x 120 video and a 440 Hz tone
// that ends after 1.5 seconds.
class Conversion : public TempHomeTest {
protected:
    void SetUp() override { MIInitialize(nullptr); }
    void TearDown() override { MIUnInitialize(); }

    std::u16string Target(const QString& name) const { return home.filePath(name).toStdU16String(); }
    // Returned by value: a pointer taken with Source().c_str() inside a call lasts until that call
    // ends, so code that keeps the pointer longer must first store the string.
    static std::u16string Source() { return FixturePath(QStringLiteral("conv_short_audio.mp4")).toStdU16String(); }
};

// Filled in by CountProgress through the user pointer. The last value starts at -1 so that a first
// report of 0 percent does not count as a step back.
struct Calls {
    int count = 0;
    int last = -1;
    int cancelAt = -1;  // answer 0 from this call on
    bool increasing = true;
};

int CountProgress(int percent, void* user)
{
    auto& calls = *static_cast<Calls*>(user);
    // Equal percentages in a row are allowed; only a drop clears the flag.
    if (percent < calls.last) calls.increasing = false;
    calls.last = percent;
    ++calls.count;
    // The count has already been raised, so with cancelAt = 2 the first two calls answer 1 and the
    // third answers 0. A negative cancelAt never cancels.
    return calls.cancelAt >= 0 && calls.count > calls.cancelAt ? 0 : 1;
}

// Start and stop both 0 convert the whole source. The size check allows 4410 bytes either way, a
// tenth of a second at 44100 bytes a second.
TEST_F(Conversion, AudioTargetKeepsTheSourceRateAndLength)
{
    const std::u16string target = Target(QStringLiteral("tone.WAV"));
    Calls calls;
    ASSERT_EQ(MEConvertMedia(Source().c_str(), target.c_str(), 0, 0, 0, CountProgress, &calls), 0);
    EXPECT_GT(calls.count, 3);
    EXPECT_TRUE(calls.increasing);
    EXPECT_EQ(calls.last, 100);  // the whole conversion done
    const ProbedMedia media = Probe(QString::fromStdU16String(target));
    ASSERT_TRUE(media.readable);
    EXPECT_EQ(media.audioCodec, QLatin1String("pcm_s16le"));
    EXPECT_NEAR(media.duration, 1.5, 0.03);
    // 22050 Hz mono 16-bit: 1.5 s of samples after a 46-byte header.
    EXPECT_NEAR(QFileInfo(QString::fromStdU16String(target)).size(), 46 + 66150, 2 * 2205);
    EXPECT_NEAR(ProbeSound(QString::fromStdU16String(target), 0.5, 0.5).frequency, 440, 10);

    // A window of the source: [500, 1000) ms.
    ASSERT_EQ(MiConvertMedia(Source().c_str(), target.c_str(), 500, 1000, 0, nullptr, nullptr), 1);
    // The shorter output went to the same path, so half a second also shows that the earlier 1.5
    // second file was replaced. MiConvertMedia reports success as 1, where MEConvertMedia returns
    // 0.
    EXPECT_NEAR(Probe(QString::fromStdU16String(target)).duration, 0.5, 0.03);
}

TEST_F(Conversion, VideoTargetPadsShortAudioWithSilence)
{
    const std::u16string target = Target(QStringLiteral("movie.avi"));
    Calls calls;
    ASSERT_EQ(MEConvertMedia(Source().c_str(), target.c_str(), 0, 0, 3, CountProgress, &calls), 0);
    EXPECT_TRUE(calls.increasing);
    EXPECT_EQ(calls.last, 100);
    const QString path = QString::fromStdU16String(target);
    const ProbedMedia media = Probe(path);
    ASSERT_TRUE(media.readable);
    EXPECT_EQ(media.formatName, QLatin1String("avi"));
    EXPECT_EQ(media.videoCodec, QLatin1String("msvideo1"));
    EXPECT_EQ(media.audioCodec, QLatin1String("adpcm_ms"));
    EXPECT_EQ(media.width, 160);
    EXPECT_EQ(media.height, 120);
    // Both streams last the video's two seconds; the tone stops after one and a half.
    const StreamEnds ends = ProbeStreamEnds(path);
    EXPECT_NEAR(ends.video, 2.0, 0.05);
    EXPECT_NEAR(ends.audio, 2.0, 0.1);
    EXPECT_NEAR(ProbeSound(path, 0.5, 0.5).frequency, 440, 10);
    // The range from 1.6 to 1.9 s lies between the end of the tone at 1.5 s and the end of the
    // stream at 2 s, so only the padding is measured.
    EXPECT_LT(ProbeSound(path, 1.6, 0.3).levelDb, -60);
}

TEST_F(Conversion, CancelledConversionLeavesNoOutput)
{
    // One target with sound alone and one with video, as both must clean up after a cancel.
    for (const QString& name : {QStringLiteral("cancel.wav"), QStringLiteral("cancel.avi")}) {
        const std::u16string target = Target(name);
        Calls calls;
        calls.cancelAt = 2;
        EXPECT_EQ(MEConvertMedia(Source().c_str(), target.c_str(), 0, 0, 0, CountProgress, &calls), E_FAIL) << name.toStdString();
        // The third call is the one that answers 0, so a count of exactly 3 shows that no progress
        // is reported after the refusal.
        EXPECT_EQ(calls.count, 3);
        EXPECT_FALSE(QFile::exists(QString::fromStdU16String(target))) << name.toStdString();
    }
}

// A conversion onto its own source, by name or through a link, is refused and the source stays; a
// cancelled one leaves an earlier target as it was, and a finished one replaces it, leaving nothing
// else in the folder.
TEST_F(Conversion, TheTargetIsReplacedOnlyByACompleteOutput)
{
    const QString source = home.filePath(QStringLiteral("source.mp4"));
    // The test works on a copy, which keeps the shared fixture out of reach of a conversion that
    // writes onto its source.
    ASSERT_TRUE(QFile::copy(QString::fromStdU16String(Source()), source));
    const QString link = home.filePath(QStringLiteral("link.mp4"));
    // A hard link gives the same file a second, unrelated name, so comparing paths alone would not
    // recognise it. The global qualifier is needed because the local variable hides the function.
    ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(link).constData()), 0);
    const QByteArray original = ReadFile(source);
    for (const QString& target : {source, link, home.filePath(QStringLiteral("./source.mp4"))}) {
        Calls calls;
        calls.cancelAt = 2;
        EXPECT_EQ(MEConvertMedia(source.toStdU16String().c_str(), target.toStdU16String().c_str(), 0, 0, 0,
                                 CountProgress, &calls),
                  E_FAIL)
            << target.toStdString();
        EXPECT_EQ(ReadFile(source), original);
    }

    const QString target = home.filePath(QStringLiteral("earlier.wav"));
    // Plain text instead of media: if the cancelled run wrote into the target, the byte comparison
    // would show it.
    ASSERT_TRUE(WriteFile(target, "an earlier file"));
    Calls calls;
    calls.cancelAt = 2;
    EXPECT_EQ(MEConvertMedia(Source().c_str(), target.toStdU16String().c_str(), 0, 0, 0, CountProgress, &calls), E_FAIL);
    EXPECT_EQ(ReadFile(target), QByteArray("an earlier file"));
    EXPECT_EQ(MEConvertMedia(Source().c_str(), target.toStdU16String().c_str(), 0, 0, 0, nullptr, nullptr), 0);
    EXPECT_NEAR(Probe(target).duration, 1.5, 0.03);
    // Hidden files are listed too, so a leftover working file with a dotted name would be noticed.
    // The list comes sorted by name, which fixes the order of the expected names.
    const QStringList left = QDir(home.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, (QStringList{QStringLiteral("earlier.wav"), QStringLiteral("link.mp4"), QStringLiteral("source.mp4")}));
}

TEST_F(Conversion, RefusesBadArguments)
{
    const std::u16string target = Target(QStringLiteral("out.wav"));
    const std::u16string unknown = Target(QStringLiteral("out.xyz"));
    const std::u16string missing = Target(QStringLiteral("missing.mp4"));
    const std::u16string source = Source();
    // The table below holds bare pointers, so the strings they point into are named locals that
    // live to the end of the test.
    const char16_t* s = source.c_str();
    const char16_t* t = target.c_str();
    struct Case {
        const char16_t* source;
        const char16_t* target;
        int start, stop;
    } const cases[] = {
        {nullptr, t, 0, 0}, {u"", t, 0, 0},      {s, nullptr, 0, 0},    {s, u"", 0, 0},
        {s, t, -1, 0},      {s, t, 5000, 0},     {s, t, 600, 500},      {s, unknown.c_str(), 0, 0},
    };
    // Besides null and empty paths, the rows try a negative start, a start at 5000 ms in a two
    // second source, a stop before the start, and an extension without a writer.
    for (const Case& c : cases) EXPECT_EQ(MEConvertMedia(c.source, c.target, c.start, c.stop, 0, nullptr, nullptr), E_FAIL);
    // A missing source must fail, but the exact code is left open; MiConvertMedia turns it into 0.
    EXPECT_TRUE(win::Failed(MEConvertMedia(missing.c_str(), target.c_str(), 0, 0, 0, nullptr, nullptr)));
    EXPECT_EQ(MiConvertMedia(missing.c_str(), target.c_str(), 0, 0, 0, nullptr, nullptr), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdU16String(target)));
}

TEST(SavingExports, CheckArgumentsBeforeForwarding)
{
    win::HRESULT hr = 0;
    EXPECT_EQ(MESavingStart(nullptr, &hr), nullptr);
    EXPECT_EQ(hr, -4);
    ME_SAVE_START_INFO empty;
    // The result pointer is optional, so a refused start must cope with a null one.
    EXPECT_EQ(MESavingStart(&empty, nullptr), nullptr);
    EXPECT_EQ(MESavingMedia(nullptr, nullptr, nullptr), E_FAIL);
    // Releasing nothing answers 1, unlike the 0 that a real session gives.
    EXPECT_EQ(MESavingRelease(nullptr), 1);
    // The three calls share one signature, which lets them sit in a single list of function
    // pointers.
    for (auto call : {MESavingStop, MESavingPause, MESavingResume}) EXPECT_EQ(call(nullptr), E_FAIL);
    int value = 0;
    EXPECT_EQ(MESavingGetSampleRequirement(nullptr, &value), E_FAIL);
    EXPECT_EQ(MEGetSavedFileInfo(nullptr, nullptr), E_FAIL);
    EXPECT_EQ(MEGetVideoCompressorNumb(256, nullptr), E_FAIL);
    char16_t name[128] = {};
    EXPECT_EQ(MEGetAudioCompressorName(256, -1, name), E_FAIL);
    EXPECT_EQ(MEIsMovAudioFormatValid(u"", nullptr), E_FAIL);
    EXPECT_EQ(MEIsMovAudioFormatValid(u"16-bit big endian", nullptr), 1);
    EXPECT_EQ(MEGetWMVVideoFormat(-1, &value, &value), E_FAIL);
}

// Walks through a session in the order a caller has to follow: start, ask what is needed, push
// samples, end, read the file information, release.
TEST(SavingExports, PushSessionWritesAWaveFile)
{
    TempHome home;
    tagSAVE_SETTING_EX setting{};
    setting.cbSize = sizeof setting;
    win::CopyToField(setting.body.path, 260, home.filePath(QStringLiteral("push.wav")));
    // Only a sound duration is set, so the session is expected to ask for audio and not for video.
    setting.body.audioDurationMs = 100;
    setting.body.audioFormat = {win::WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    ME_SAVE_START_INFO start;
    start.pSaveSetting = &setting;
    win::HRESULT hr = E_FAIL;
    void* session = MESavingStart(&start, &hr);
    ASSERT_TRUE(session);
    int need = 0;
    ASSERT_EQ(MESavingGetSampleRequirement(session, &need), 0);
    EXPECT_EQ(need, NeedAudio);
    // 100 ms at 8000 Hz mono 16-bit is 800 samples of 2 bytes, exactly the length announced in the
    // setting.
    const std::vector<std::uint8_t> samples(1600, 0);
    EXPECT_EQ(MESavingUpdateAudio(session, samples.data(), std::uint32_t(samples.size())), 0);
    int ms = 0;
    EXPECT_EQ(MESavingGetCurrAudioTime(session, &ms), 0);
    EXPECT_EQ(ms, 100);
    tagSAVE_SETTING_EX back{};
    back.cbSize = sizeof back;
    EXPECT_EQ(MEGetSaveSetting(session, &back), 0);
    EXPECT_EQ(back.body.audioFormat.nSamplesPerSec, 8000u);
    EXPECT_EQ(MESavingEnd(session, 0), 0);
    tagSAVED_FILE_INFO* files = nullptr;
    ASSERT_EQ(MEGetSavedFileInfo(session, &files), 0);
    // The file information is read while the session still exists; the release comes last.
    EXPECT_EQ(QString::fromStdU16String(files->path), home.filePath(QStringLiteral("push.wav")));
    EXPECT_EQ(MESavingRelease(session), 0);
}

}  // namespace

TEST_F(Conversion, MpegAndMp3TargetsAreReadableFiles)
{
    struct Case {
        const char* name;
        const char* format;  // ffprobe's container name
        // The MPEG target lasts as long as the video, 2 s, while the MP3 holds only the 1.5 s
        // tone.
        double seconds;
    };
    const Case cases[] = {{"movie.mpg", "mpeg", 2.0}, {"tone.mp3", "mp3", 1.5}};
    for (const Case& c : cases) {
        const std::u16string target = Target(QString::fromLatin1(c.name));
        EXPECT_EQ(MEConvertMedia(Source().c_str(), target.c_str(), 0, 0, 0, nullptr, nullptr), 0) << c.name;
        const ProbedMedia media = Probe(QString::fromStdU16String(target));
        EXPECT_TRUE(media.readable) << c.name;
        EXPECT_EQ(media.formatName, QLatin1String(c.format)) << c.name;
        EXPECT_NEAR(media.duration, c.seconds, 0.1) << c.name;
    }
}
