// The QuickTime player on the movie toolbox: a movie through the exports, its picture size, rates,
// positions and range, volume, the end-of-movie report and the URL road.
#include "engine/lorvanta.h"
#include "engine/playback.h"
#include "engine/player/quicktime_player.h"
#include "tests/engine/players/player_fixtures.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <tuple>

namespace playertest {
namespace {

using player::CQuickTimePlayer;

class QuickTimePlayer : public ::testing::Test {
protected:
    void SetUp() override { window.resize(400, 300); }

    // The odd-sized movie made straight into the player.
    std::unique_ptr<CQuickTimePlayer> Make(int mediaType = 259, const char* fixture = "qt_odd.mov")
    {
        request = std::make_unique<Request>(testsupport::FixturePath(QString::fromLatin1(fixture)),
                                            StreamInfo(mediaType, 0, 321, 241, 1000), &window);
        request->request.notifyWindow = &sink;
        auto made = std::make_unique<CQuickTimePlayer>(&request->request, &hr);
        return made;
    }
    // The fixture made into a player by the exports (the engine is started for it).
    CQuickTimePlayer* PlayThroughExports(const char* fixture)
    {
        started = MIInitialize(nullptr) == S_OK;
        EXPECT_TRUE(started);
        const std::u16string path = win::ToU16String(testsupport::FixturePath(QString::fromLatin1(fixture)));
        int instance = 0;
        MPPlayer made = MPPlayFile(path.c_str(), &window, &instance, &sink, 0, &hr, 0);
        EXPECT_NE(made, nullptr) << std::hex << hr;
        auto* quickTime = dynamic_cast<CQuickTimePlayer*>(made);
        if (!quickTime) MPPlayRelease(made);
        return quickTime;
    }
    void TearDown() override
    {
        if (started) MIUnInitialize();
    }
    bool Finished()
    {
        return dshowtest::WaitFor([&] { return sink.has(player::kNotifyMessage, player::kPlaybackFinished); }, 10000);
    }

    dshow::ScopedFilterClass silentAudio{dshow::CLSID_DSoundRender, dshowtest::SilentAudioRenderer()};
    QWidget window;
    MessageSink sink;
    std::unique_ptr<Request> request;
    HRESULT hr = E_FAIL;
    bool started = false;
};

// A QuickTime movie is made into this player by the factory, reports an even picture size and its
// audio rate, is positioned, plays to its end (reported once, state 0) and is released.
TEST_F(QuickTimePlayer, PlaysAMovieThroughTheExports)
{
    CQuickTimePlayer* quickTime = PlayThroughExports("qt_odd.mov");
    ASSERT_NE(quickTime, nullptr);
    MPPlayer made = quickTime;

    tagSTREAM_INFORMATION info{};
    info.cbSize = sizeof info;
    ASSERT_EQ(MPGetPlayInfo(made, &info), S_OK);
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 240);
    win::DWORD duration = 0;
    ASSERT_EQ(MPPlayGetDuration(made, &duration), S_OK);
    EXPECT_NEAR(double(duration), 1000.0, 60.0);

    EXPECT_EQ(MPPlaySetPosition(made, 500), S_OK);
    win::DWORD position = 0;
    EXPECT_EQ(MPPlayGetCurrPosition(made, &position), S_OK);
    EXPECT_EQ(position, 500u);
    win::HGLOBAL snap = nullptr;
    ASSERT_TRUE(dshowtest::WaitFor([&] { return (snap = quickTime->PlaySnap(0)) != nullptr; }, 5000));
    win::BITMAPINFOHEADER header{};
    std::memcpy(&header, win::GlobalLock(snap), sizeof header);
    win::GlobalUnlock(snap);
    win::GlobalFree(snap);
    EXPECT_EQ(header.biWidth, 321);

    EXPECT_EQ(MPPlayStart(made), S_OK);
    EXPECT_TRUE(Finished());
    win::DWORD state = 9;
    EXPECT_EQ(MPPlayGetState(made, &state), S_OK);
    EXPECT_EQ(state, 0u);
    // Further movie tasks at the end report nothing more.
    const std::size_t reports = sink.messages.size();
    for (int tick = 0; tick < 3; ++tick) {
        player::Word out = 0;
        quickTime->OnWindowMessage(0x113, 0, 0, &out);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(sink.messages.size(), reports);
    EXPECT_EQ(MPPlayRelease(made), S_OK);
}

// The picture keeps its own size, centred with black bands, when the window is larger.
TEST_F(QuickTimePlayer, ShowsThePictureAtItsOwnSize)
{
    auto made = Make();
    ASSERT_EQ(hr, S_OK);
    RECT picture;
    ASSERT_EQ(made->GetVideoRect(&picture), 1);
    EXPECT_EQ(picture, (RECT{40, 30, 360, 270}));
    const QPoint centre(200, 150);
    QImage shot;
    ASSERT_TRUE(dshowtest::WaitFor(
        [&] {
            shot = made->videoWindow()->grab().toImage();
            return qGray(shot.pixel(centre)) > 40 && shot.pixel(centre) != player::VideoWindowBackground().rgb();
        },
        5000));
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    shot.save(QStringLiteral(QZ_SCREENSHOT_DIR "/quicktime-own-size.png"));
    for (const QPoint& band : {QPoint(20, 150), QPoint(380, 150), QPoint(200, 10), QPoint(200, 290)}) {
        EXPECT_LT(qGray(shot.pixel(band)), 24) << band.x() << "," << band.y();
    }
}

// AIFF files go to this player first; they have no picture and play to their end all the same.
TEST_F(QuickTimePlayer, PlaysAnAiffFileToItsEnd)
{
    MPPlayer made = PlayThroughExports("mi_s16.aiff");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(MPPlaySetPosition(made, 1700), S_OK);
    EXPECT_EQ(MPPlayStart(made), S_OK);
    EXPECT_TRUE(Finished());
    EXPECT_EQ(MPPlayRelease(made), S_OK);
}

TEST_F(QuickTimePlayer, RatesAreWholeFromOneUp)
{
    auto made = Make();
    ASSERT_EQ(hr, S_OK);
    tagSTREAM_INFORMATION info{};
    info.cbSize = sizeof info;
    ASSERT_EQ(made->GetPlayInfo(&info), 1);
    EXPECT_EQ(info.audioBitrate, 128u);  // worked out from the track: 8000 Hz, 16-bit mono
    struct Case {
        double rate;
        int result;
        qt::Fixed movieRate;
    };
    for (const Case& c : {Case{1.5, 1, 0x10000}, Case{0.5, 1, 0x8000}, Case{5.0, 1, 5 << 16}, Case{5.01, 0, 5 << 16},
                          Case{-0.5, 0, 5 << 16}, Case{2.0, 1, 2 << 16}, Case{2.005, 1, 2 << 16}}) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(made->SetPlaySpeed(c.rate), c.result);
        EXPECT_EQ(qt::GetMovieRate(made->movie()), c.movieRate);
    }
    double max = 0;
    double min = 1;
    EXPECT_EQ(made->GetSpeedRange(&max, &min), S_OK);
    EXPECT_EQ(max, 1.0);
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(made->GetSpeedRange(nullptr, nullptr), E_FAIL);
}

TEST_F(QuickTimePlayer, PositionsStayInsideTheRange)
{
    auto made = Make();
    ASSERT_EQ(hr, S_OK);
    ASSERT_EQ(made->SetPlayRange(200, 600), 1);
    EXPECT_EQ(made->PlayGetCurrPosition(), 200);  // the movie goes to the range's start
    for (const auto& [ms, result] : {std::pair{-1, 0}, {100, 0}, {700, 0}, {5000, 0}, {200, 1}, {400, 1}, {600, 1}}) {
        SCOPED_TRACE(ms);
        EXPECT_EQ(made->PlaySetPosition(ms), result);
    }
    EXPECT_EQ(made->PlayGetCurrPosition(), 600);

    // At the range's stop while running: the movie goes to its end, starts again and finishes.
    ASSERT_EQ(made->PlayStart(), 1);
    EXPECT_EQ(made->PlaySetPosition(600), 1);
    EXPECT_TRUE(Finished());
    EXPECT_EQ(made->PlayGetState(), 0u);
}

TEST_F(QuickTimePlayer, VolumeIsClampedAndScaled)
{
    auto made = Make();
    ASSERT_EQ(hr, S_OK);
    for (const auto& [volume, kept, movieVolume] :
         {std::tuple{150, 100, 256}, {-5, 0, 0}, {50, 50, 128}, {100, 100, 256}}) {
        SCOPED_TRACE(volume);
        EXPECT_EQ(made->PlaySetVolume(volume, 0), 1);
        EXPECT_EQ(made->PlayGetVolume(), kept);
        EXPECT_EQ(qt::GetMovieVolume(made->movie()), movieVolume);
    }
}

// Media type 768 hands the path to the toolbox as a URL; what it cannot resolve fails the player.
TEST_F(QuickTimePlayer, UrlRoadAndFailures)
{
    auto url = Make(768);
    EXPECT_EQ(hr, S_OK);
    EXPECT_NE(url->movie(), nullptr);
    url.reset();

    auto missing = Make(768, "no_such_movie.mov");
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(missing->movie(), nullptr);

    request = std::make_unique<Request>(testsupport::FixturePath(QStringLiteral("qt_odd.mov")),
                                        StreamInfo(259, 0, 321, 241, 1000), nullptr);
    CQuickTimePlayer windowless(&request->request, &hr);
    EXPECT_EQ(hr, E_FAIL);  // no video window to show the movie in
}

}  // namespace
}  // namespace playertest
