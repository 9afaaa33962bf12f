// The playback exports' argument checks, in the order they are made (several come before the
// handle check), and the start of a player: missing arguments and the URL length limit.
#include "engine/lorvanta.h"
#include "engine/playback.h"
#include "engine/player/mp4_player.h"
#include "engine/player/realmedia_player.h"
#include "pixelmap/rastrum.h"
#include "tests/engine/players/exports_playback.h"
#include "tests/engine/players/player_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace playertest {
namespace {

using win::E_HANDLE;

// Records the speed and stretch mode the exports pass on.
class SpeedPlayer : public TestGraphPlayer {
public:
    using TestGraphPlayer::TestGraphPlayer;
    // Returns 1, not S_OK, for an accepted rate; the table's speed rows still expect S_OK from the
    // export, so the export translates this result instead of handing it on.
    int SetPlaySpeed(double rate) override
    {
        // Each accepted call overwrites the last, so after a run of calls the field holds only the
        // latest rate that got through.
        speed = rate;
        return 1;
    }
    int PlaySetStrechMode(int mode) override
    {
        stretch = mode;
        return S_OK;
    }
    HRESULT SetURLSourceBufferSize(player::Word value) override
    {
        // The value arrives as a pointer-sized word and is narrowed to int, which loses nothing
        // for the 1 that the table lets through.
        buffer = int(value);
        return S_OK;
    }
    // The three fields start at -1, a value no accepted call in the table passes on, so a call
    // that never reached the player shows up in the final checks.
    double speed = -1;
    int stretch = -1;
    int buffer = -1;
};

// Each row runs once with a null player and once with a live one, and the pair of results shows
// the order of the checks. The same argument error twice means the argument is tested first;
// E_HANDLE followed by another result means the handle is. E_HANDLE twice says nothing about
// order, because some exports also give it for a live player.
TEST(PlaybackExports, ArgumentChecksBeforeAndAfterTheHandle)
{
    QWidget parent;
    Request request(testsupport::FixturePath(QStringLiteral("short.mp4")), StreamInfo(264, 200, 320, 240, 2000),
                    &parent);
    HRESULT hr = E_FAIL;
    // The player is constructed but never opened, so it has no graph, which is why the start row
    // expects a refusal. As a local declared after the request and the parent widget, it is
    // destroyed before both.
    SpeedPlayer made(&request.request, &hr);
    ASSERT_EQ(hr, S_OK);
    MPPlayer player = &made;
    // These four are only valid destinations for the calls that need one; the rows compare result
    // codes and do not look at what was written.
    double speed = 0;
    win::DWORD value = 0;
    int count = 0;
    MapDib* thumbnail = nullptr;
    struct Case {
        const char* name;
        std::function<HRESULT(MPPlayer)> call;
        HRESULT withoutPlayer;
        HRESULT withPlayer;
    };
    // Row order matters for the recorded values: 250, mode 2 and buffer 1 are the last accepted
    // calls of their kind, and a later accepted row would change what is checked after the loop.
    // For speed, 0.04 fails even without a player while 0.05 gets as far as the handle check; 0
    // also passes, although it lies below 0.05.
    const std::vector<Case> cases = {
        {"speed 0.04", [](MPPlayer p) { return MPSetPlaySpeed(p, 0.04); }, E_FAIL, E_FAIL},
        {"speed 0.05", [](MPPlayer p) { return MPSetPlaySpeed(p, 0.05); }, E_HANDLE, S_OK},
        {"speed -0.04", [](MPPlayer p) { return MPSetPlaySpeed(p, -0.04); }, E_FAIL, E_FAIL},
        {"speed 0", [](MPPlayer p) { return MPSetPlaySpeed(p, 0.0); }, E_HANDLE, S_OK},
        {"speed NaN", [](MPPlayer p) { return MPSetPlaySpeed(p, std::nan("")); }, E_FAIL, E_FAIL},
        {"speed 250", [](MPPlayer p) { return MPSetPlaySpeed(p, 250.0); }, E_HANDLE, S_OK},
        {"stretch 3", [](MPPlayer p) { return MPPlaySetStrechMode(p, 3); }, E_INVALIDARG, E_INVALIDARG},
        {"stretch 2", [](MPPlayer p) { return MPPlaySetStrechMode(p, 2); }, E_HANDLE, S_OK},
        {"buffer 2", [](MPPlayer p) { return MPSetURLSourceBufferSize(p, 2); }, E_INVALIDARG, E_INVALIDARG},
        {"buffer 1", [](MPPlayer p) { return MPSetURLSourceBufferSize(p, 1); }, E_HANDLE, S_OK},
        {"speed range, no pointer", [](MPPlayer p) { return MPGetSpeedRange(p, nullptr, nullptr); }, E_INVALIDARG,
         E_INVALIDARG},
        {"video effect, no value", [](MPPlayer p) { return MPGetVideoEffect(p, 0, 0); }, E_INVALIDARG, E_INVALIDARG},
        {"state, no pointer", [](MPPlayer p) { return MPPlayGetState(p, nullptr); }, E_HANDLE, E_INVALIDARG},
        {"state", [&](MPPlayer p) { return MPPlayGetState(p, &value); }, E_HANDLE, S_OK},
        {"speed read", [&](MPPlayer p) { return MPGetPlaySpeed(p, &speed); }, E_HANDLE, S_OK},
        {"play info, no record", [](MPPlayer p) { return MPGetPlayInfo(p, nullptr); }, E_HANDLE, E_INVALIDARG},
        {"extra info, no size", [](MPPlayer p) { return MPGetPlayExtraInfo(p, nullptr, nullptr, nullptr); },
         E_INVALIDARG, E_INVALIDARG},
        {"snap, no pointer", [](MPPlayer p) { return MPPlaySnap(p, nullptr, 0); }, E_HANDLE, E_INVALIDARG},
        {"resume while stopped", [](MPPlayer p) { return MPPlayResume(p); }, E_HANDLE, E_HANDLE},
        {"start", [](MPPlayer p) { return MPPlayStart(p); }, E_HANDLE, E_HANDLE},  // no graph: refused
        {"audio output mode, no pointer", [](MPPlayer p) { return MPGetAudioOutputMode(p, nullptr); }, E_HANDLE,
         E_INVALIDARG},
        {"mirror, no pointer", [](MPPlayer p) { return MPGetMirrorXEnable(p, nullptr); }, E_HANDLE, E_INVALIDARG},
        {"thumbnail, no pointer", [](MPPlayer p) { return MPGetThumbnailData(p, nullptr); }, E_HANDLE, E_INVALIDARG},
        {"thumbnail, none asked for", [&](MPPlayer p) { return MPGetThumbnailData(p, &thumbnail); }, E_HANDLE,
         E_INVALIDARG},
        {"original picture, no pointer", [](MPPlayer p) { return MPGetVideoEffectOriginalDib(p, nullptr); }, E_FAIL,
         E_FAIL},
        {"DU mode, no value", [](MPPlayer p) { return MPSetDuMode(p, nullptr); }, E_HANDLE, E_INVALIDARG},
        {"TS descriptions, no pointer", [&](MPPlayer p) { return MPGetTSStreamsInfo(p, nullptr, &count); }, E_HANDLE,
         E_HANDLE},
        {"OGG streams, no record", [](MPPlayer p) { return MPGetOGGStreamsInfo(p, nullptr); }, E_HANDLE, E_HANDLE},
        {"interface, no pointer", [](MPPlayer p) { return MPGetZvAudioInterface(p, nullptr); }, E_HANDLE, E_HANDLE},
        {"special interface, no pointer", [](MPPlayer p) { return MPGetSpecialInterface(p, 1, nullptr); }, E_HANDLE,
         E_HANDLE},
        {"equaliser, nothing placed", [](MPPlayer p) { return MPSetEqualizer(p, 1); }, E_HANDLE, E_FAIL},
        {"proc amp, no decoder", [](MPPlayer p) { return MPZVGetProcAmpEnabled(p); }, E_HANDLE, E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Expectations rather than assertions, so one wrong row does not hide the rows after it;
        // the trace names the row that failed.
        EXPECT_EQ(c.call(nullptr), c.withoutPlayer);
        EXPECT_EQ(c.call(player), c.withPlayer);
    }
    // What reached the player: the clamped speed, the mode, the buffer value.
    EXPECT_EQ(made.speed, 100.0);
    EXPECT_EQ(made.stretch, 2);
    EXPECT_EQ(made.buffer, 1);
    // Only null is tried here, since the live player is a local whose lifetime ends with the test.
    EXPECT_EQ(MPPlayRelease(nullptr), E_HANDLE);
    EXPECT_EQ(MPSetISDBKey(nullptr), E_FAIL);
}

TEST(PlaybackExports, StartArgumentsAndTheUrlLimit)
{
    QWidget window;
    int instance = 0;
    const std::u16string file = win::ToU16String(testsupport::FixturePath(QStringLiteral("short.mp4")));
    auto url = [](const char16_t* scheme, std::size_t length) {
        std::u16string text = scheme;
        text.resize(length, u'a');
        return text;
    };
    struct Case {
        const char* name;
        std::u16string path;
        QWidget* window;
        void* instance;
        HRESULT expected;  // the result of the start, or any other than these when 1
    };
    // The upper-case scheme shows that letter case does not exempt a URL from the limit, and the
    // /tmp/ row shows that length alone does not trigger it.
    const std::vector<Case> cases = {
        {"empty path", u"", &window, &instance, E_INVALIDARG},
        {"no window", file, nullptr, &instance, E_INVALIDARG},
        {"no instance", file, &window, nullptr, E_INVALIDARG},
        {"URL one past the limit", url(u"HTTP://", kMaxUrlLength + 1), &window, &instance, MEDIA_E_URL_TOO_LONG},
        {"URL at the limit", url(u"http://", kMaxUrlLength), &window, &instance, 1},
        {"long path that is no URL", url(u"/tmp/", kMaxUrlLength + 1), &window, &instance, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both start exports must give the same answer, so the limit depends on the text of the
        // path and not on which export received it.
        for (const bool asUrl : {false, true}) {
            // Starting from S_OK makes an export that leaves the result unwritten fail the checks
            // below, as every row expects an error.
            HRESULT hr = S_OK;
            MPPlayer made = asUrl ? MPPlayURLFile(c.path.c_str(), nullptr, c.window, c.instance, nullptr, 0, &hr)
                                  : MPPlayFile(c.path.c_str(), c.window, c.instance, nullptr, 0, &hr, 0);
            EXPECT_EQ(made, nullptr);  // none of these files exist
            // 1 can serve as the marker because failure codes are negative. The exact error is
            // left open; it must only be a failure other than the length limit.
            if (c.expected == 1) {
                EXPECT_NE(hr, MEDIA_E_URL_TOO_LONG);
                EXPECT_LT(hr, 0);
            } else {
                EXPECT_EQ(hr, c.expected);
            }
        }
    }
}

}  // namespace
}  // namespace playertest

namespace playertest {
namespace {

// An MP4 file is made into the MP4 player, started, sought, paused, resumed to its end and released
// through the exports alone.
TEST_F(ExportsPlayback, Mp4PlayerPlaysSeeksAndCloses)
{
    MPPlayer made = Open("short.mp4");
    // Open reports a null player but still returns it, so the test has to stop here before using
    // it.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(hr, S_OK);
    tagSTREAM_INFORMATION info{};
    info.cbSize = sizeof info;
    ASSERT_EQ(MPGetPlayInfo(made, &info), S_OK);
    EXPECT_EQ(info.mediaType, 264);
    EXPECT_NE(dynamic_cast<player::CMp4Player*>(made), nullptr);

    // The seek comes before the start, so the position read back is exactly 1000; a running player
    // could already have moved on.
    EXPECT_EQ(MPPlaySetPosition(made, 1000), S_OK);
    win::DWORD position = 0;
    EXPECT_EQ(MPPlayGetCurrPosition(made, &position), S_OK);
    EXPECT_EQ(position, 1000u);
    EXPECT_EQ(MPPlayStart(made), S_OK);
    win::DWORD state = 0;
    EXPECT_EQ(MPPlayGetState(made, &state), S_OK);
    EXPECT_EQ(state, 2u);
    EXPECT_EQ(MPPlayPause(made), S_OK);
    EXPECT_EQ(MPPlayPause(made), S_OK);  // already paused: nothing more
    // Resuming works from the paused state; the argument table expects E_HANDLE for a player that
    // is stopped.
    EXPECT_EQ(MPPlayResume(made), S_OK);
    EXPECT_TRUE(PlaysToItsEnd());
    // Released inside the test, while the window and the message sink still exist and before
    // TearDown shuts the engine down.
    EXPECT_EQ(MPPlayRelease(made), S_OK);
}

// With play flag 0x40 the request carries the first frame, which the player hands out as a copy.
TEST_F(ExportsPlayback, TheFirstFrameComesBackAsTheThumbnail)
{
    MPPlayer made = Open("short.mp4", kPlayGrabFirstFrame, 5000);  // past the end: the last frame
    ASSERT_NE(made, nullptr);
    MapDib* thumbnail = nullptr;
    ASSERT_EQ(MPGetThumbnailData(made, &thumbnail), S_OK);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->width, 320u);
    EXPECT_EQ(thumbnail->height, 240u);
    // The caller owns the copy and frees it itself, apart from releasing the player.
    FreeMapDib(thumbnail, 1);
    EXPECT_EQ(MPPlayRelease(made), S_OK);
}

// The factory asks the RealMedia library's version first; ours sits in the engine's library folder.
TEST_F(ExportsPlayback, RealMediaFilesReachTheRealMediaPlayer)
{
    MPPlayer made = Open("mi_rv10_ac3.rm");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<player::CRealMediaPlayer*>(made), nullptr);
    EXPECT_EQ(MPPlayStart(made), S_OK);
    // Waits up to ten seconds for the finished message in the sink, so this covers actual playback
    // as well as the choice of player.
    EXPECT_TRUE(PlaysToItsEnd());
    EXPECT_EQ(MPPlayRelease(made), S_OK);
}

}  // namespace
}  // namespace playertest
