// The older interface: the format table and engine parameters, stream windows, pictures pushed as
// DIBs and surfaces, the profile questions and the segment conversion.
#include "engine/encodrix_catalogue.h"
#include "engine/lorvanta.h"
#include "engine/older_entry_points.h"
#include "engine/playback_entries.h"
#include "mediainfo/stream_information.h"
#include "pixelmap/rastrum.h"
#include "tests/platform/shutterbox/media_probe.h"
#include "platform/win/utf16.h"
#include "tests/support/temp_home.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace testsupport;

namespace {

VLIB_SAVE_FORMAT Format(std::uint16_t code, std::uint16_t sub = 0)
{
    VLIB_SAVE_FORMAT format;
    format.formatCode = code;
    format.subFormat = sub;
    // The two values differ so that the table below shows which one feeds the audio bit rate:
    // codes 1 and 2 take this 128, and code 8 takes the 64.
    format.quality = 128;
    format.aviValue = 64;
    return format;
}

TEST(OlderFormats, CodesBecomeTargetTypes)
{
    struct Case {
        std::uint16_t code, sub;
        std::uint16_t type, index;
        std::uint32_t audioBitRate;
    } const cases[] = {
        {0, 3, 0, 0, 0},       {1, 3, 1, 0, 128},     {2, 3, 2, 3, 128},     {3, 0, 3, 0, 0},
        {4, 0, 6, 0, 0},       {5, 2, 7, 2, 0},       {6, 2, 0, 0, 0},       {8, 1, 256, 1, 64},
        {8, 2, 256, 0, 64},    {9, 2, 257, 2, 0},     {9, 3, 257, 3, 0},     {9, 5, 257, 3, 0},
        {9, 4, 257, 4, 0},     {9, 10, 257, 16, 0},   {9, 12, 257, 18, 0},   {9, 6, 257, 0, 0},
        {10, 4, 258, 4, 0},    {11, 4, 259, 0, 0},    {12, 0, 260, 0, 0},    {13, 0, 5, 0, 0},
        {14, 0, 261, 0, 0},    {15, 0, 261, 0, 0},    {16, 7, 262, 7, 0},    {17, 1, 263, 1, 0},
        {99, 1, 0, 0, 0},
    };
    // The sub-format is not always copied. For code 9, sub-format 10 becomes index 16 and 12
    // becomes 18, 5 shares index 3 with 3, and 6 falls back to 0. For code 8, only 1 of the two
    // tried gives index 1. The unknown code 99 ends as type 0 and index 0.
    for (const Case& c : cases) {
        const tagSAVE_SETTING_EX setting = vlib::SettingFromFormat(Format(c.code, c.sub), nullptr);
        EXPECT_EQ(setting.body.targetType, c.type) << c.code << "/" << c.sub;
        EXPECT_EQ(setting.body.compressorIndex, c.index) << c.code << "/" << c.sub;
        EXPECT_EQ(setting.body.audioBitRateKbps, c.audioBitRate) << c.code << "/" << c.sub;
    }
}

TEST(OlderFormats, FieldsAndEngineParametersLandInTheSetting)
{
    VLIB_SAVE_FORMAT format = Format(8);
    std::u16string path = u"/videos/out.avi";
    // No terminator is copied; the text ends because the rest of the fresh record is zero.
    std::copy(path.begin(), path.end(), format.path);
    std::u16string codec = u"Microsoft Video 1";
    std::copy(codec.begin(), codec.end(), format.videoCompressor);
    format.width = 320;
    format.height = 240;
    format.frameRate = 12.5;
    format.videoDurationMs = 3000;
    format.audioFormat = {1, 2, 44100, 176400, 4, 16, 0};
    // Only the address matters: it must come out unchanged as the setting's extra record.
    int extra = 0;

    struct Case {
        VLIB_ENGINE_PARAM param;
        std::uint16_t fieldMode;
        std::uint32_t videoRate, aspectX, aspectY;
    };
    VLIB_ENGINE_PARAM plain, rated, progressive, wide;
    plain.valueA = 1500;
    plain.flagD = 1;
    // The aspect codes stand for fixed ratios: 2 is 4:3, 3 is 16:9 and 4 is 211:100, while 9 gives
    // 0:0.
    plain.aspectCode = 2;
    rated = plain;
    // With flag A set, the video rate comes from value B, so 6000 replaces the 1500 copied from
    // the plain record.
    rated.flagA = 1;
    rated.valueB = 6000;
    rated.aspectCode = 4;
    progressive = plain;
    // Flag D is still set from the copy, so this case shows that flag E wins: the field mode
    // becomes 0 and not 1. With neither flag, as in the wide record, it is 2.
    progressive.flagE = 1;
    progressive.aspectCode = 9;
    // Starts from an empty record, so value A is 0 and so is the expected video rate.
    wide = VLIB_ENGINE_PARAM{};
    wide.aspectCode = 3;
    wide.flagF = 1;
    wide.valueC = 8000;
    wide.valueG = 2;
    for (const Case& c : {Case{plain, 1, 1500, 4, 3}, Case{rated, 1, 6000, 211, 100}, Case{progressive, 0, 1500, 0, 0},
                          Case{wide, 2, 0, 16, 9}}) {
        // The parameters are kept by the engine and read when a format is translated, so they must
        // be set before the next line.
        VLibSetEngineParamEX(c.param);
        const tagSAVE_SETTING_EX setting = vlib::SettingFromFormat(format, &extra);
        EXPECT_EQ(setting.body.fieldMode, c.fieldMode);
        EXPECT_EQ(setting.body.videoBitRateKbps, c.videoRate);
        EXPECT_EQ(setting.body.mpegRateFlag, c.param.flagA);
        EXPECT_EQ(setting.body.videoMaxRateKbps, c.param.valueC);
        EXPECT_EQ(setting.body.preset, std::int32_t(c.param.valueG));
        EXPECT_EQ(setting.body.audioEncoderChoice, std::int32_t(c.param.flagF));
        EXPECT_EQ(setting.body.aspectX, c.aspectX);
        EXPECT_EQ(setting.aspectY, c.aspectY);
        EXPECT_EQ(setting.extraRecord, &extra);
        EXPECT_EQ(QString::fromStdU16String(setting.body.path), QStringLiteral("/videos/out.avi"));
        EXPECT_EQ(QString::fromStdU16String(setting.body.videoCompressor), QStringLiteral("Microsoft Video 1"));
        EXPECT_EQ(setting.body.width, 320);
        EXPECT_DOUBLE_EQ(setting.body.frameRate, 12.5);
        EXPECT_EQ(setting.body.videoDurationMs, 3000u);
        EXPECT_EQ(setting.body.audioFormat.nAvgBytesPerSec, 176400u);
    }
    // The short form sets value A and flag A only.
    VLibSetEngineParam(0, 900, 0);
    EXPECT_EQ(vlib::SettingFromFormat(format, nullptr).body.videoBitRateKbps, 900u);
    // The parameters outlive this test, so they are returned to their defaults.
    VLibSetEngineParamEX(VLIB_ENGINE_PARAM{});
}

TEST(OlderStreams, RequestsAreClippedToTheWindow)
{
    VLIB_STREAM stream;
    stream.windowStart = 1000;
    stream.windowStop = 5000;
    VLIB_STREAM open = stream;
    // A stop of 0 means that the window has no end.
    open.windowStop = 0;
    struct Case {
        const VLIB_STREAM* stream;
        int start, stop;
        bool read;
        int from, to;
    } const cases[] = {
        {&stream, 4500, 6000, false, 0, 0}, {&stream, 0, 3000, true, 1000, 4000}, {&stream, 3000, 6000, true, 4000, 5000},
        {&stream, 3999, 4000, true, 4999, 5000}, {&stream, 4000, 4100, false, 0, 0}, {&open, 4500, 6000, true, 5500, 7000},
    };
    for (const Case& c : cases) {
        // Requests count from the start of the window. 3000 to 6000 becomes 4000 to 9000 and is
        // cut to the stop at 5000, while 4000 becomes 5000, exactly the stop, and leaves nothing
        // to read.
        const std::optional<vlib::Range> range = vlib::ClipToWindow(*c.stream, c.start, c.stop);
        ASSERT_EQ(range.has_value(), c.read) << c.start << ".." << c.stop;
        if (!range) continue;
        EXPECT_EQ(range->start, c.from);
        EXPECT_EQ(range->stop, c.to);
    }
}

class OlderInterface : public TempHomeTest {
protected:
    void SetUp() override { ASSERT_EQ(VLibInitialize(0), 1); }
    void TearDown() override
    {
        // The asked format holds for later calls too; the all-zero format withdraws it before the
        // next test.
        VLibSetAudioFormat(&kNoFormat);
        VLibUninitialize();
    }
    static std::u16string Fixture(const char* name) { return FixturePath(QString::fromLatin1(name)).toStdU16String(); }
    static inline const win::WAVEFORMATEX kNoFormat{};
};

TEST_F(OlderInterface, StreamReadsFollowTheWindowAndTheAskedFormat)
{
    VLIB_STREAM* stream = VLibCreateStream(Fixture("frames.mp4").c_str());
    ASSERT_TRUE(stream);
    VLIB_STREAM_INFO info;
    // Here 0 means success, unlike the calls below, which answer 1.
    EXPECT_EQ(VLibGetStreamInfo(stream, &info), 0);
    EXPECT_EQ(info.width, 160);
    EXPECT_NEAR(info.frameRate, 25.0, 0.01);
    EXPECT_NEAR(VLibGetTotalFrame(stream), 50, 1);

    // Frames 10 to 40 as the window; audio asked as 8000 Hz mono.
    ASSERT_EQ(VLibSetStreamBound(stream, 10, 40, 0x2), 1);
    const win::WAVEFORMATEX mono{1, 1, 8000, 16000, 2, 16, 0};
    VLibSetAudioFormat(&mono);
    win::HGLOBAL audio = VLibGetStreamAudio(stream, 0, 2000, 0);
    ASSERT_TRUE(audio);
    // The request for 2000 ms is cut to the 1200 ms of the window, from frame 10 at 400 ms to
    // frame 40 at 1600 ms. At 16000 bytes a second that is 19200 bytes.
    EXPECT_EQ(win::GlobalSize(audio), 16000u * 1200 / 1000) << "400 ms to 1600 ms";
    win::GlobalFree(audio);
    EXPECT_EQ(VLibGetStreamAudio(stream, 1200, 1300, 0), nullptr) << "past the window";

    ASSERT_EQ(VLibUpdateStreamAudioPrepare(stream, 0, 300), 1);
    win::DWORD length = 0;
    std::uint32_t total = 0;
    // The prepared range is handed out in chunks until a null handle marks its end. Each chunk
    // belongs to the caller, and together they hold 300 ms, or 4800 bytes.
    while (win::HGLOBAL chunk = VLibUpdateStreamAudio(stream, &length)) {
        total += length;
        win::GlobalFree(chunk);
    }
    EXPECT_EQ(total, 16000u * 300 / 1000);

    win::HGLOBAL picture = VLibGetStreamFrame(stream, 0, 0);
    ASSERT_TRUE(picture);
    const auto* header = static_cast<const win::BITMAPINFOHEADER*>(win::GlobalLock(picture));
    EXPECT_EQ(header->biWidth, 160);
    EXPECT_EQ(header->biBitCount, 24);
    win::GlobalUnlock(picture);
    win::GlobalFree(picture);

    struct Walk {
        std::vector<int> positions;
    } walk;
    // The lambda captures nothing and reaches its list through the user pointer. Returning 0 at
    // the third picture ends the walk, which still counts as a success.
    const auto collect = [](win::HGLOBAL dib, int position, void* user) {
        static_cast<Walk*>(user)->positions.push_back(dib ? position : -1);
        return static_cast<Walk*>(user)->positions.size() < 3 ? 1 : 0;
    };
    EXPECT_EQ(VLibGetStreamSegment(stream, 0, 1000, 0, collect, &walk), 1);
    // Positions are reported in the time of the source, not of the window: the first is the
    // window's start at 400 ms, then one frame of 40 ms after another.
    EXPECT_EQ(walk.positions, (std::vector<int>{400, 440, 480}));
    EXPECT_EQ(VLibCloseStream(stream), 1);
}

TEST_F(OlderInterface, EachSessionHasItsOwnPictureRecord)
{
    ASSERT_EQ(DDrawInit(nullptr, 0), win::S_OK);
    // Both sessions are open at the same time and differ in size, so a picture record shared
    // between them would show up as a wrong result.
    const auto start = [this](const char* name, std::uint16_t width, std::uint16_t height) {
        VLIB_SAVE_FORMAT format = Format(8);
        win::CopyToField(format.path, 260, home.filePath(QString::fromLatin1(name)));
        win::CopyToField(format.videoCompressor, 80, QStringLiteral("Microsoft Video 1"));
        format.width = width;
        format.height = height;
        format.frameRate = 25;
        format.videoDurationMs = 400;
        return VLibSaveStart(&format);
    };
    void* large = start("large.avi", 160, 120);
    void* small = start("small.avi", 80, 60);
    ASSERT_TRUE(large && small);
    EXPECT_EQ(VLibSaveGetRequirement(large), 1) << "video";

    // The DIB has the size of the large session and the surface that of the small one, so each
    // session also receives a picture of the wrong size.
    win::HGLOBAL dib = CreateDIB(160, 120, 24);
    ddraw::IDirectDrawSurface* surface = nullptr;
    ASSERT_EQ(DDCreateSurface(80, 60, 24, 1, &surface), win::S_OK);
    // A DIB, then a surface, into one session; a surface into the other between them.
    EXPECT_EQ(VLibSaveUpdateVideo(large, dib, 2), 1);
    EXPECT_EQ(VLibSaveUpdateVideoS(small, surface, 1), 1);
    EXPECT_EQ(VLibSaveUpdateVideoS(large, surface, 1), 1);
    EXPECT_EQ(VLibSaveUpdateVideo(small, dib, 1), 1);
    EXPECT_EQ(VLibSaveUpdateVideo(small, dib, 0), 1) << "nothing to push";
    // The last argument of a push is the number of frames it fills. The large session got 2 and 1,
    // which is 3 frames of 40 ms; the small one got 1, 1 and 0, which is 80 ms.
    EXPECT_EQ(VLibGetVideoSavedTime(large), 120);
    EXPECT_EQ(VLibGetVideoSavedTime(small), 80);
    EXPECT_EQ(VLibSaveEnd(large, 0), 1);
    EXPECT_EQ(VLibSaveEnd2(small, 0), 1);
    // Pushing a picture does not give it away: the surface and the DIB are still the caller's to
    // free.
    surface->Release();
    win::GlobalFree(dib);
    const ProbedMedia media = Probe(home.filePath(QStringLiteral("small.avi")));
    EXPECT_EQ(media.width, 80);
    EXPECT_EQ(media.videoCodec, QLatin1String("msvideo1"));
}

TEST_F(OlderInterface, AudioSessionAsksForAudio)
{
    VLIB_SAVE_FORMAT format = Format(0);
    win::CopyToField(format.path, 260, home.filePath(QStringLiteral("tone.wav")));
    format.audioFormat = {1, 1, 8000, 16000, 2, 16, 0};
    format.audioDurationMs = 100;
    void* session = VLibSaveStart(&format);
    ASSERT_TRUE(session);
    // The answer names what the session wants next: 1 for video, 2 for audio, and 0 once the full
    // duration has been delivered.
    EXPECT_EQ(VLibSaveGetRequirement(session), 2);
    // 100 ms at 16000 bytes a second is 1600 bytes, exactly the duration set above.
    const std::vector<std::uint8_t> silence(1600, 0);
    EXPECT_EQ(VLibSaveUpdateAudio(session, silence.data(), 1600), 1);
    EXPECT_EQ(VLibGetAudioSavedTime(session), 100);
    EXPECT_EQ(VLibSaveGetRequirement(session), 0);
    EXPECT_EQ(VLibSaveEnd(session, 0), 1);
    // -1 keeps a missing session apart from one that has saved 0 ms so far.
    EXPECT_EQ(VLibGetAudioSavedTime(nullptr), -1);
}

TEST_F(OlderInterface, SegmentsAreJoinedIntoOneOutput)
{
    const std::u16string source = Fixture("conv_short_audio.mp4");
    VLIB_SEGMENT second, first;
    std::copy(source.begin(), source.end(), first.path);
    std::copy(source.begin(), source.end(), second.path);
    // Segment times are in units of 100 nanoseconds, 10,000 to the millisecond.
    first.stop = 1000 * 10'000;  // [0, 1000) ms
    first.next = &second;
    second.start = 500 * 10'000;
    second.stop = 9000 * 10'000;  // [500 ms, the end): a stop past the end is clipped
    // The copy is made before the second segment gets its successor. Made afterwards, it would
    // carry a link to itself and the chain would never end.
    VLIB_SEGMENT broken = second;
    broken.start = 900 * 10'000;
    broken.stop = 800 * 10'000;  // start after stop: left out
    second.next = &broken;

    VLIB_SAVE_FORMAT audio = Format(0);
    win::CopyToField(audio.path, 260, home.filePath(QStringLiteral("joined.wav")));
    audio.audioFormat = {1, 1, 22050, 44100, 2, 16, 0};
    ASSERT_EQ(VLibConvertMediaEX(&first, &audio, nullptr, nullptr, nullptr, nullptr), 1);
    // 1000 ms and the 1000 ms of sound after 500 ms.
    EXPECT_NEAR(Probe(home.filePath(QStringLiteral("joined.wav"))).duration, 2.0, 0.03);

    VLIB_SAVE_FORMAT movie = Format(8);
    win::CopyToField(movie.path, 260, home.filePath(QStringLiteral("joined.avi")));
    win::CopyToField(movie.videoCompressor, 80, QStringLiteral("Microsoft Video 1"));
    win::CopyToField(movie.audioCompressor, 80, QStringLiteral("PCM"));
    movie.width = 160;
    movie.height = 120;
    movie.frameRate = 25;
    movie.audioFormat = audio.audioFormat;
    int calls = 0;
    // The callback answers 1 each time, which lets the conversion run on to its end.
    const auto count = [](int, void* user) { return ++*static_cast<int*>(user) > 0 ? 1 : 0; };
    ASSERT_EQ(VLibConvertMediaEX(&first, &movie, count, &calls, nullptr, nullptr), 1);
    EXPECT_GT(calls, 5);
    const QString path = home.filePath(QStringLiteral("joined.avi"));
    const StreamEnds ends = ProbeStreamEnds(path);
    // 1000 ms and the 1500 ms of picture after 500 ms; the second part's sound ends 500 ms early.
    EXPECT_NEAR(ends.video, 2.5, 0.05);
    EXPECT_NEAR(ends.audio, 2.5, 0.05);
    // 1.2 to 1.7 seconds lies within the second part, whose tone must be heard. 2.1 to 2.4 seconds
    // lies after its sound has ended, where silence fills the track up to the end of the picture.
    EXPECT_NEAR(ProbeSound(path, 1.2, 0.5).frequency, 440, 10);
    EXPECT_LT(ProbeSound(path, 2.1, 0.3).levelDb, -60);

    // One source with a window.
    VLIB_SOURCE one;
    std::copy(source.begin(), source.end(), one.path);
    // A single source takes its window in milliseconds, unlike the segments above; 200 to 700
    // leaves half a second.
    one.startMs = 200;
    one.stopMs = 700;
    ASSERT_EQ(VLibConvertAudio(&one, &audio, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_NEAR(Probe(home.filePath(QStringLiteral("joined.wav"))).duration, 0.5, 0.03);
}

TEST_F(OlderInterface, WindowsMediaVersionComesFromTheHelperBesideTheEngine)
{
    // The staged engine is loaded at run time so that it searches beside its own file. RTLD_LOCAL
    // keeps its symbols apart from those linked into the test, which supply the expected numbers.
    void* engine = dlopen(QZ_STAGE_DIR "/lib/libuLorvanta.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(engine) << dlerror();
    using Query = int (*)(win::DWORD*, win::DWORD*);
    const auto query = reinterpret_cast<Query>(dlsym(engine, "VLibGetWMPVersion"));
    ASSERT_TRUE(query);
    win::DWORD version = 0, build = 0, expectedVersion = 0, expectedBuild = 0;
    ASSERT_EQ(MIGetWMVCoreVersion(&expectedVersion, &expectedBuild), win::S_OK);
    EXPECT_EQ(query(&version, &build), 1);
    EXPECT_EQ(version, expectedVersion);
    EXPECT_EQ(build, expectedBuild);
    EXPECT_EQ(VLibIsMediaPlay7Installed(), 1);
    // The query pointer leads into this library, so the close comes after its last use.
    dlclose(engine);
}

TEST(OlderProfiles, AskTheCatalogue)
{
    EncodrixCatalogue catalogue;
    // The catalogue is asked by target type, not by format code: code 10 arrives here as type 258,
    // and the MOV audio check asks for type 259.
    catalogue.audioCompressorNumb = [](std::uint16_t type) { return type == 259 || type == 2 ? 2 : 0; };
    catalogue.videoCompressorNumb = [](std::uint16_t type) { return type == 258 ? 1 : 0; };
    catalogue.audioCompressorName = [](std::uint16_t type, int index, char16_t* name) {
        const char16_t* names[2][2] = {{u"IMA 4:1", u"24-bit Integer"}, {u"WMA 64k", u"WMA 128k"}};
        if (index > 1) return 0;
        const std::u16string text = names[type == 2][index];
        // One position past the end takes the terminator along; the 11 characters copied for the
        // video name include it too.
        std::copy(text.begin(), text.end() + 1, name);
        return 1;
    };
    catalogue.videoCompressorName = [](std::uint16_t, int index, char16_t* name) {
        if (index != 0) return 0;
        std::copy_n(u"Video 512k", 11, name);
        return 1;
    };
    // Static, so that the lambda below can write to it without a capture and still serve as a
    // plain function pointer.
    static std::u16string asked;
    catalogue.isMovAudioFormatValid = [](const char16_t* name, const win::WAVEFORMATEX*) {
        asked = name;
        return asked == u"24-bit Integer" ? 1 : 0;
    };
    UseCatalogue(&catalogue);
    const win::WAVEFORMATEX pcm{1, 2, 44100, 176400, 4, 16, 0};
    EXPECT_EQ(VLibIsMovAudioCompressValid(1, &pcm), 1);
    EXPECT_EQ(asked, u"24-bit Integer");
    // Index 0 has a name, but the format check refuses it, which gives -2. Index 2 has no name at
    // all and gives 0.
    EXPECT_EQ(VLibIsMovAudioCompressValid(0, &pcm), -2);
    EXPECT_EQ(VLibIsMovAudioCompressValid(2, &pcm), 0);
    EXPECT_EQ(VLibGetProfileCount(2), 2);
    EXPECT_EQ(VLibGetProfileCount(10), 1);
    EXPECT_EQ(VLibGetProfileCount(3), 0);
    EXPECT_EQ(QString::fromStdU16String(VLibGetProfileName(2, 1)), QStringLiteral("WMA 128k"));
    EXPECT_EQ(VLibGetProfileName(10, 1), nullptr);
    EXPECT_EQ(VLibGetProfileName(3, -1), nullptr);
    // Profile names are matched without regard to letter case.
    EXPECT_EQ(VLibIsProfileExist(10, u"VIDEO 512K"), 1);
    EXPECT_EQ(VLibIsProfileExist(2, u"WMA 96k"), 0);
    // The catalogue is a local object, so the engine must let go of its address before the test
    // returns.
    UseCatalogue(nullptr);
}

// A player stand-in that records what the older calls asked of it.
struct FakePlayer {
    win::DWORD state = 0;
    std::vector<std::string> calls;
};

FakePlayer* Fake(void* player) { return static_cast<FakePlayer*>(player); }

TEST(OlderPlayback, CallsTheExportsAndMapsStates)
{
    PlaybackEntries entries;
    entries.playGetState = [](void* player, win::DWORD* state) {
        if (!player) return win::E_HANDLE;
        *state = Fake(player)->state;
        return win::S_OK;
    };
    entries.playStop = [](void* player) { Fake(player)->calls.push_back("stop"); return win::S_OK; };
    entries.playPause = [](void* player) { Fake(player)->calls.push_back("pause"); return win::S_OK; };
    // The failure here is deliberate: it must turn the un-pause below into a 0, although the call
    // is still recorded.
    entries.playResume = [](void* player) { Fake(player)->calls.push_back("resume"); return win::E_HANDLE; };
    entries.playRelease = [](void* player) { Fake(player)->calls.push_back("release"); return win::S_OK; };
    entries.playGetCurrPosition = [](void*, win::DWORD*) { return win::E_FAIL; };
    entries.getPlayInfo = [](void*, tagSTREAM_INFORMATION* info) {
        info->videoDuration = 4000;
        info->audioDuration = 4200;
        return win::S_OK;
    };
    UsePlayback(&entries);
    FakePlayer player;
    // The older numbering runs the other way: 0 becomes 3, 1 becomes 2 and 2 becomes 1. Any state
    // outside the map, such as 7, gives -1, as does a missing player.
    for (const auto& [state, older] : {std::pair{0, 3}, {1, 2}, {2, 1}, {7, -1}}) {
        player.state = win::DWORD(state);
        EXPECT_EQ(VLibGetState(&player), older) << state;
    }
    EXPECT_EQ(VLibGetState(nullptr), -1);
    EXPECT_EQ(VLibPlayPause(&player, 1), 1);
    EXPECT_EQ(VLibPlayPause(&player, 0), 0);
    EXPECT_EQ(VLibPlayPlay(&player), 0) << "no start entry";
    player.state = 0;
    EXPECT_EQ(VLibPlayClose(&player), 1);
    player.state = 2;
    EXPECT_EQ(VLibPlayClose(&player), 1);
    // A close in state 0 only releases the player, while a close in state 2 stops it first. That
    // is why the list has one stop but two releases.
    EXPECT_EQ(player.calls, (std::vector<std::string>{"pause", "resume", "release", "stop", "release"}));
    win::DWORD position = 99, duration = 0;
    EXPECT_EQ(VLibPlayGetTime(&player, &position, &duration), 1);
    // A failed position query does not fail the whole call: the 99 is replaced by 0, and the
    // duration is the longer of 4000 and 4200.
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(duration, 4200u);
    EXPECT_EQ(VLibPlaySnap(&player, -1), nullptr);
    UsePlayback(nullptr);
}

}  // namespace
