// Playback control on the two-second fixture: start to the end with the notifications, the seek
// rules (range end accepted, one millisecond past refused; a seek while stopped pauses), the
// volume levels, the rate with the sound muted and restored, slow motion and the event table.
#include "tests/engine/players/player_fixtures.h"

#include <gtest/gtest.h>

namespace playertest {
namespace {

using dshowtest::SilentAudioRenderer;
using dshowtest::WaitFor;
using namespace player;

// Drives an opened player through start, pause, seek, volume, rate and graph events. Open builds a
// Request, points its notify window at the sink and opens the player; the test then acts on it
// and, where the outcome is a message, waits until the sink holds it. States read as 0 stopped, 1
// paused and 2 running, and calls such as PlaySetPosition answer 1 for success and 0 for refusal.
class PlaybackTest : public ::testing::Test {
protected:
    PlaybackTest() { parent.resize(320, 240); }

    std::unique_ptr<TestGraphPlayer> Open(const char* file, int type, int subtype, std::uint32_t flags = 0,
                                          bool slowMotion = false)
    {
        // Kept in the fixture because the PLAY_REQUEST holds plain pointers into it; a second Open
        // would free the first request.
        request = std::make_unique<Request>(testsupport::FixturePath(QString::fromLatin1(file)),
                                            StreamInfo(type, subtype, 320, 240, 2000), &parent, flags);
        request->request.notifyWindow = &sink;
        auto made = MakePlayer(*request);
        // AddPreferredDecoders copies this while Open runs, so setting it later would have no
        // effect.
        made->slowMotion = slowMotion;
        EXPECT_EQ(S_OK, made->Open());
        return made;
    }
    long Volume(TestGraphPlayer& made)
    {
        // 1 lies outside IBasicAudio's range of -10000 to 0, so an unwritten result cannot pass
        // for a level.
        long volume = 1;
        ComPtr<IBasicAudio> audio = QueryAs<IBasicAudio>(made.graph());
        audio->get_Volume(&volume);
        return volume;
    }

    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    QWidget parent;
    MessageSink sink;
    std::unique_ptr<Request> request;
};

TEST_F(PlaybackTest, PlaysToTheEndAndTellsTheNotifyWindow)
{
    auto made = Open("short.mp4", 264, 200);
    ASSERT_EQ(1, made->PlayStart());
    EXPECT_EQ(2u, made->PlayGetState());
    ASSERT_TRUE(WaitFor([&] { return sink.has(kNotifyMessage, kPlaybackFinished); }, 10000));
    EXPECT_EQ(0u, made->PlayGetState());
    for (const MessageSink::Message& m : sink.messages) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(made.get()), m.lParam);  // the player is the lParam
    }
}

TEST_F(PlaybackTest, SeekRulesAndTheRange)
{
    auto made = Open("short.mp4", 264, 200);
    ASSERT_EQ(1, made->SetPlayRange(500, 1500));
    EXPECT_EQ(1, made->PlaySetPosition(1500));  // exactly the range end
    EXPECT_EQ(1u, made->PlayGetState());        // a seek while stopped pauses
    EXPECT_EQ(1500, made->PlayGetCurrPosition());
    // 1501 and 499 each miss the range by one millisecond; they are refused, not moved to the
    // nearest end.
    EXPECT_EQ(0, made->PlaySetPosition(1501));
    EXPECT_EQ(0, made->PlaySetPosition(499));
    EXPECT_EQ(0, made->PlaySetPosition(-1));
    EXPECT_EQ(1500, made->PlayGetCurrPosition());  // a refused seek changes nothing

    // Replaces the range of 500 to 1500. An end past the 2000 ms length or an empty bound is
    // refused, and the seek to 2000 shows that the refusals left this bound in force.
    EXPECT_EQ(S_OK, made->SetPlayBound(0, 2000));
    EXPECT_EQ(E_INVALIDARG, made->SetPlayBound(0, 2001));
    EXPECT_EQ(E_INVALIDARG, made->SetPlayBound(700, 700));
    EXPECT_EQ(1, made->PlaySetPosition(2000));

    // The caller's start offset is a floor for every seek.
    made->info().startOffset = 800;
    EXPECT_EQ(1, made->PlaySetPosition(100));
    EXPECT_EQ(800, made->PlayGetCurrPosition());
    // A stream that cannot be positioned refuses, unless the play flags allow it.
    made->info().notSeekable = 1;
    // 1000 is inside the bound and above the 800 floor, so notSeekable alone causes the refusal.
    EXPECT_EQ(0, made->PlaySetPosition(1000));
}

// Pausing keeps the position it read, on the plain seeking road too.
TEST_F(PlaybackTest, PauseKeepsThePositionOfTheMoment)
{
    auto made = Open("short.mp4", 264, 200);
    ASSERT_EQ(1, made->PlaySetPosition(300));
    // If the pause below did not store its own reading, this 300 would remain and fail the check
    // for 700.
    EXPECT_EQ(300u, made->position());
    ASSERT_EQ(1, made->PlayStart());
    ASSERT_TRUE(WaitFor([&] { return made->PlayGetCurrPosition() >= 700; }, 10000));
    ASSERT_EQ(1, made->PlayPause());
    EXPECT_GE(made->position(), 700u);
    EXPECT_EQ(int(made->position()), made->PlayGetCurrPosition());
}

TEST_F(PlaybackTest, VolumeLevelsInHundredthsOfADecibel)
{
    auto made = Open("short.mp4", 264, 200);
    // The steps are uneven: 11 to 10 drops from -1800 to -4500, and 1 to 0 from -5000 to -10000,
    // the lowest IBasicAudio level.
    const std::pair<int, long> levels[] = {{100, 0}, {11, -1800}, {10, -4500}, {1, -5000}, {0, -10000}, {50, -1000}};
    for (const auto& [volume, expected] : levels) {
        ASSERT_EQ(1, made->PlaySetVolume(volume, 0));
        EXPECT_EQ(expected, Volume(*made)) << volume;
        EXPECT_EQ(volume, made->PlayGetVolume());
    }
}

TEST_F(PlaybackTest, OtherRatesMuteTheSoundAndRateOneRestoresIt)
{
    auto made = Open("frames.avi", 256, 0);
    ASSERT_EQ(1, made->PlaySetVolume(60, 0));
    const long before = Volume(*made);
    EXPECT_EQ(1, made->SetPlaySpeed(2.0));
    EXPECT_EQ(2.0, made->GetPlaySpeed());
    EXPECT_EQ(-10000, Volume(*made));
    // If this second change took the current level as the one to restore, rate 1.0 would bring
    // back -10000.
    EXPECT_EQ(1, made->SetPlaySpeed(1.5));  // still muted; the saved volume stays 60
    EXPECT_EQ(1, made->SetPlaySpeed(1.0));
    EXPECT_EQ(before, Volume(*made));
    EXPECT_EQ(60, made->PlayGetVolume());
    EXPECT_EQ(0, made->SetPlaySpeed(2.5));
    EXPECT_EQ(0, made->SetPlaySpeed(-1.0));
    // Each starts at the value expected of the other, so both must be written to pass.
    double max = 0;
    double min = 1;
    EXPECT_EQ(S_OK, made->GetSpeedRange(&max, &min));
    EXPECT_EQ(1.0, max);
    EXPECT_EQ(0.0, min);
    EXPECT_EQ(E_FAIL, made->GetSpeedRange(nullptr, nullptr));
}

TEST_F(PlaybackTest, SlowMotionClipPlaysEightTimesLongerAndSeeksAtAnEighth)
{
    auto made = Open("short.mp4", 264, 200, 0, true);
    const tagSTREAM_INFORMATION& info = made->streamInfo();
    EXPECT_EQ(16000, info.videoDuration);
    EXPECT_EQ(0, info.audioDuration);
    EXPECT_EQ(30.0, info.frameRate);
    // Valid only against the stretched length of 2000 * 8 = 16000. It lands at 8000 / 8 = 1000 in
    // the file's own time, which is what the position call reports.
    ASSERT_EQ(1, made->PlaySetPosition(8000));
    EXPECT_EQ(1000, made->PlayGetCurrPosition());
    double max = 1;
    double min = 1;
    made->GetSpeedRange(&max, &min);
    EXPECT_EQ(0.0, max);
    EXPECT_EQ(0.0, min);
}

TEST_F(PlaybackTest, GraphEventsBecomeNotifications)
{
    struct Case {
        long code;
        LONG_PTR param;
        int message;
        std::uintptr_t wParam;
        bool stops;
    };
    // An abort with 0xC00D0BC1 stops the player while one with 5 leaves it paused, so the
    // parameter decides. For 0x8002 the parameter itself travels as wParam.
    const Case cases[] = {
        {EC_USERABORT, 0, kNotifyMessage, kUserAbort, false},
        {EC_ERRORABORT, LONG_PTR(0xC00D0BC1u), kNotifyMessage, kErrorStopped, true},
        {EC_ERRORABORT, 5, kNotifyMessage, kErrorAbort, false},
        {EC_FULLSCREEN_LOST, 0, kNotifyMessage, kFullScreenLost, false},
        {EC_DEVICE_LOST, 0, kNotifyMessage, kDeviceLost, false},
        {0x8001, 0, kNotifyMessage, 0x909, false},
        {0x8002, 42, kFilterValueMessage, 42, false},
        {0x8007, 0, kNotifyMessage, 0x90D, false},
    };
    auto made = Open("short.mp4", 264, 200);
    ComPtr<IMediaEventSink> events = QueryAs<IMediaEventSink>(made->graph());
    for (const Case& c : cases) {
        // A stopping row leaves the state at 0, so each round pauses again before expecting 1.
        ASSERT_EQ(1, made->PlayPause());
        sink.messages.clear();
        events->Notify(c.code, c.param, 0);
        EXPECT_TRUE(WaitFor([&] { return sink.has(c.message, c.wParam); }, 5000)) << std::hex << c.code;
        EXPECT_EQ(c.stops ? 0u : 1u, made->PlayGetState()) << std::hex << c.code;
    }
    // Windows Media's unexpected-failure abort says nothing.
    made->info().mediaType = 258;
    sink.messages.clear();
    events->Notify(EC_ERRORABORT, LONG_PTR(0x8000FFFFu), 0);
    // Silence cannot be waited for, so this second event serves as a marker: once its message
    // arrives, the abort queued before it has been handled.
    events->Notify(EC_USERABORT, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return sink.has(kNotifyMessage, kUserAbort); }, 5000));
    EXPECT_FALSE(sink.has(kNotifyMessage, kErrorAbort));
}

TEST_F(PlaybackTest, AspectEventReplacesTheAspectAndTellsTheNewSize)
{
    auto made = Open("short.mp4", 264, 200);
    std::uint32_t record[16] = {};
    // Words 14 and 15 carry the aspect; 32 by 18 is reduced by 2 to 16 by 9.
    record[14] = 32;
    record[15] = 18;
    // Only the record's address travels with the event, so the array must exist until the player
    // has handled it.
    QueryAs<IMediaEventSink>(made->graph())->Notify(0x84CB, reinterpret_cast<LONG_PTR>(record), 0);
    ASSERT_TRUE(WaitFor([&] { return sink.has(kAspectMessage, AspectWord(16, 9)); }, 5000));
    EXPECT_TRUE(sink.has(kNotifyMessage, kVideoSizeChanged));
    EXPECT_EQ(16, made->streamInfo().aspectX);
    EXPECT_EQ(9, made->streamInfo().aspectY);
}

}  // namespace
}  // namespace playertest
