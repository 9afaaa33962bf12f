// Playing the two-second fixture (320x240 at 25 pictures a second, with sound) through a graph to
// the headless video renderer and the silent audio renderer: pictures in order, seeking with a
// flush, the end of the stream, the rate, stepping, events posted to a Qt object, and a graph's
// threads ending with it.
#include "tests/platform/dshow/fake_filters.h"

#include "platform/dshow/video_renderer.h"
#include "platform/win/utf16.h"
#include "tests/support/temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

namespace dshowtest {
namespace {

constexpr REFERENCE_TIME kFrame = 400000;  // 40 ms
constexpr REFERENCE_TIME kSecond = kUnitsPerSecond;

int ThreadCount()
{
    // Linux keeps one directory per thread of the process here, so counting entries counts
    // threads, those of libraries included.
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

class PlaybackTest : public ::testing::Test {
protected:
    // The graph must be rendered first: the video renderer is found by the name it got there, and
    // the observer has to be set before a test runs or pauses the graph.
    void SetUp() override
    {
        const std::u16string path = win::ToU16String(testsupport::FixturePath(QStringLiteral("short.mp4")));
        ASSERT_EQ(S_OK, graph->RenderFile(path.c_str(), nullptr));
        control = graph.as<IMediaControl>();
        seeking = graph.as<IMediaSeeking>();
        events = graph.as<IMediaEventEx>();
        ComPtr<IBaseFilter> renderer;
        ASSERT_EQ(S_OK, graph->FindFilterByName(u"Video Renderer", renderer.put()));
        // The observer can be called from a streaming thread while the test reads the list, hence
        // the lock here and in Shown and ForgetShown.
        renderer.as<IVideoPresentation>()->SetPresentationObserver([this](REFERENCE_TIME start, const QImage&) {
            std::lock_guard lock(mutex);
            shown.push_back(start);
        });
    }

    std::vector<REFERENCE_TIME> Shown()
    {
        std::lock_guard lock(mutex);
        return shown;
    }
    void ForgetShown()
    {
        std::lock_guard lock(mutex);
        shown.clear();
    }
    // Waits until the graph holds its first pictures after a pause or a seek.
    void WaitPaused() { ASSERT_EQ(S_OK, control->GetState(5000, &state)); }
    // The code starts at 0, so a wait that runs out shows up as a mismatch with EC_COMPLETE in the
    // caller's check.
    long WaitForEnd(long timeoutMs = 8000)
    {
        long code = 0;
        events->WaitForCompletion(timeoutMs, &code);
        return code;
    }
    // Starts at -1, which no valid position equals, so a failed call does not pass for the start
    // of the file.
    std::int64_t Position()
    {
        std::int64_t position = -1;
        seeking->GetCurrentPosition(&position);
        return position;
    }

    // Declared before the graph, so the silent class is registered when SetUp renders the file and
    // is still there when the graph is destroyed.
    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    ComPtr<IGraphBuilder> graph = NewGraph();
    ComPtr<IMediaControl> control;
    ComPtr<IMediaSeeking> seeking;
    ComPtr<IMediaEventEx> events;
    LONG state = 0;
    std::mutex mutex;
    std::vector<REFERENCE_TIME> shown;
};

TEST_F(PlaybackTest, PlaysEveryPictureInOrderAtItsTimeAndReportsTheEnd)
{
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(Succeeded(control->Run()));
    EXPECT_EQ(EC_COMPLETE, WaitForEnd());
    // The file lasts 2000 ms. The lower limit leaves room for timing differences, yet a graph that
    // showed pictures as fast as it decoded them should fall below it.
    EXPECT_GE(clock.elapsed(), 1500);  // the graph's clock paces the pictures
    const std::vector<REFERENCE_TIME> times = Shown();
    // Two seconds at 25 pictures a second, each start checked below as its index times 400000.
    ASSERT_EQ(times.size(), 50u);
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_EQ(times[i], REFERENCE_TIME(i) * kFrame) << i;
    std::int64_t duration = 0;
    seeking->GetDuration(&duration);
    EXPECT_NEAR(double(duration), double(2 * kSecond), double(kFrame));
    EXPECT_EQ(S_OK, control->Stop());
}

TEST_F(PlaybackTest, APausedSeekFlushesAndShowsThePictureAtTheNewPosition)
{
    ASSERT_TRUE(Succeeded(control->Pause()));
    WaitPaused();
    // Pausing shows the first picture and holds there, so the list has a single entry.
    ASSERT_EQ(Shown(), std::vector<REFERENCE_TIME>({0}));
    std::int64_t target = kSecond;
    ASSERT_EQ(S_OK, seeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
    WaitPaused();
    // The picture at one second is the first of the new segment; nothing before it is shown.
    EXPECT_EQ(Shown(), std::vector<REFERENCE_TIME>({0, 0}));
    // Sample times count from the start of the segment, so the picture at one second carries 0
    // while the position is still given in file time.
    EXPECT_EQ(Position(), kSecond);

    ForgetShown();
    ASSERT_EQ(S_OK, control->Run());
    EXPECT_EQ(EC_COMPLETE, WaitForEnd());
    const std::vector<REFERENCE_TIME> rest = Shown();
    // Pictures 25 to 49 remain, with times of 0 to 24 frames. The held picture is among them: it
    // is reported again when the graph starts to run.
    ASSERT_EQ(rest.size(), 25u);
    EXPECT_EQ(rest.back(), 24 * kFrame);
}

TEST_F(PlaybackTest, ASeekWhilePlayingGoesOnFromTheNewPosition)
{
    ASSERT_TRUE(Succeeded(control->Run()));
    // A few rising times must be on the list before the seek, or the restart could not be
    // recognised further down.
    ASSERT_TRUE(WaitFor([&] { return Shown().size() >= 5; }, 5000));
    // 1.5 s is 37.5 frames, so the seek point falls in the middle of picture 37.
    std::int64_t target = 3 * kSecond / 2;
    ASSERT_EQ(S_OK, seeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
    EXPECT_GE(Position(), target);
    EXPECT_EQ(EC_COMPLETE, WaitForEnd());
    const std::vector<REFERENCE_TIME> times = Shown();
    // After the flush a new segment starts at the seek point: from the picture that covers it
    // (1.48 s, 20 ms before) to the end of the file.
    auto restart = std::is_sorted_until(times.begin(), times.end());
    // The restart is the first time lower than the one before it. It must exist, as the next line
    // dereferences it.
    ASSERT_NE(restart, times.end());
    // Picture 37 starts at 14800000 and the segment at 15000000, which leaves -200000, half a
    // frame before zero.
    EXPECT_EQ(*restart, -kFrame / 2);
    // Pictures 37 to 49, both included.
    EXPECT_EQ(times.end() - restart, 13);
    EXPECT_TRUE(std::is_sorted(restart, times.end()));
}

TEST_F(PlaybackTest, TheRateScalesWhenPicturesAreDue)
{
    // Half a second of the file at half the speed takes a second; pictures and times stay the file's.
    std::int64_t start = 0;
    std::int64_t stop = kSecond / 2;
    ASSERT_EQ(S_OK, seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning));
    // Set while the graph is stopped, so the whole run is paced at this rate.
    ASSERT_EQ(S_OK, seeking->SetRate(0.5));
    double rate = 0;
    seeking->GetRate(&rate);
    EXPECT_EQ(rate, 0.5);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(Succeeded(control->Run()));
    EXPECT_EQ(EC_COMPLETE, WaitForEnd());
    // Half a second at rate 0.5 takes 1000 ms; at the normal rate it would be about 500, well
    // below the limit.
    EXPECT_GE(clock.elapsed(), 900);
    const std::vector<REFERENCE_TIME> times = Shown();
    // Pictures 0 to 12 start before the stop at 5000000: number 12 starts at 4800000, number 13 at
    // 5200000.
    ASSERT_EQ(times.size(), 13u);
    EXPECT_EQ(times.back(), 12 * kFrame);
    EXPECT_EQ(E_INVALIDARG, seeking->SetRate(0.0));
    EXPECT_EQ(E_INVALIDARG, seeking->SetRate(-1.0));
}

TEST_F(PlaybackTest, StoppingKeepsThePositionAndPlayingAgainGoesOn)
{
    std::int64_t target = kSecond;
    seeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    ASSERT_TRUE(Succeeded(control->Run()));
    // Three pictures past the seek point make sure the position has moved on before the graph is
    // stopped.
    ASSERT_TRUE(WaitFor([&] { return Shown().size() >= 3; }, 5000));
    ASSERT_EQ(S_OK, control->Stop());
    const std::int64_t stoppedAt = Position();
    EXPECT_GT(stoppedAt, kSecond);
    EXPECT_LE(stoppedAt, 2 * kSecond);
    ForgetShown();
    ASSERT_TRUE(Succeeded(control->Run()));
    EXPECT_EQ(EC_COMPLETE, WaitForEnd());
    // The pictures from where it stopped to the end, the one covering that moment included.
    const double left = double(2 * kSecond - stoppedAt) / double(kFrame);
    // Stopped at 1.1 s, for example, 0.9 s or 22.5 frames are left, while pictures 27 to 49 are
    // 23. The tolerance of one allows for the picture already under way.
    EXPECT_NEAR(double(Shown().size()), left, 1.0);
}

TEST_F(PlaybackTest, AStopPositionEndsTheStreamEarly)
{
    std::int64_t start = 0;
    std::int64_t stop = kSecond / 2;
    ASSERT_EQ(S_OK, seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning));
    ASSERT_TRUE(Succeeded(control->Run()));
    EXPECT_EQ(EC_COMPLETE, WaitForEnd());
    EXPECT_EQ(Shown().size(), 13u);  // pictures starting before half a second
}

TEST_F(PlaybackTest, StepsOnePictureAtATimeWhilePaused)
{
    ComPtr<IVideoFrameStep> step = graph.as<IVideoFrameStep>();
    // Nothing has been paused or run yet, and a stopped graph has no held picture to step from.
    EXPECT_EQ(VFW_E_WRONG_STATE, step->Step(1, nullptr));
    ASSERT_TRUE(Succeeded(control->Pause()));
    WaitPaused();
    EXPECT_EQ(S_OK, step->CanStep(0, nullptr));
    ASSERT_EQ(S_OK, step->Step(1, nullptr));
    long code = 0;
    LONG_PTR first = 0;
    LONG_PTR second = 0;
    // Other events, such as the one for the pause, may be queued first and are skipped. The ASSERT
    // ends the loop if nothing arrives within five seconds.
    do {
        ASSERT_EQ(S_OK, events->GetEvent(&code, &first, &second, 5000));
    } while (code != EC_STEP_COMPLETE);
    EXPECT_EQ(Shown(), std::vector<REFERENCE_TIME>({0, kFrame}));
    EXPECT_EQ(Position(), kFrame);
}

TEST_F(PlaybackTest, EventsArePostedToTheNotifyObject)
{
    struct Receiver : QObject {
        bool event(QEvent* e) override
        {
            // 1025 is the number passed to SetNotifyWindow below; it comes back as the Qt event
            // type, and the 7 as the instance.
            if (e->type() == QEvent::Type(1025)) instances.push_back(static_cast<GraphNotifyEvent*>(e)->instance());
            return QObject::event(e);
        }
        std::vector<LONG_PTR> instances;
    } receiver;
    ASSERT_EQ(S_OK, events->SetNotifyWindow(&receiver, 1025, 7));
    ASSERT_TRUE(Succeeded(control->Pause()));
    WaitPaused();
    ASSERT_TRUE(Succeeded(control->Run()));
    EXPECT_EQ(EC_COMPLETE, WaitForEnd());
    // Posted events are delivered when this thread processes them, which WaitFor does between its
    // checks.
    EXPECT_TRUE(WaitFor([&] { return receiver.instances.size() >= 2; }, 2000));
    EXPECT_EQ(receiver.instances.front(), 7);
    std::vector<long> codes;
    long code = 0;
    LONG_PTR first = 0;
    LONG_PTR second = 0;
    while (events->GetEvent(&code, &first, &second, 0) == S_OK) codes.push_back(code);
    // WaitForCompletion left both events in the queue, so they can still be read here, in the
    // order they happened.
    EXPECT_EQ(codes, std::vector<long>({EC_PAUSED, EC_COMPLETE}));
    // The receiver is a local and is destroyed before the fixture's graph, so the graph has to let
    // go of it first.
    events->SetNotifyWindow(nullptr, 0, 0);
}

TEST_F(PlaybackTest, TheRenderersAnswerForPictureAndVolume)
{
    ComPtr<IBasicVideo> video = graph.as<IBasicVideo>();
    long bytes = 0;
    // A null buffer asks for the size alone; the same call with a buffer then fills it.
    EXPECT_EQ(E_UNEXPECTED, video->GetCurrentImage(&bytes, nullptr));  // nothing shown yet
    ASSERT_TRUE(Succeeded(control->Pause()));
    WaitPaused();
    ASSERT_EQ(S_OK, video->GetCurrentImage(&bytes, nullptr));
    // A 40-byte header and 32-bit rows: 40 + 307200 = 307240 bytes.
    EXPECT_EQ(bytes, 40 + 320 * 240 * 4);
    std::vector<BYTE> dib(static_cast<std::size_t>(bytes));
    ASSERT_EQ(S_OK, video->GetCurrentImage(&bytes, dib.data()));
    win::BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    EXPECT_EQ(header.biHeight, 240);  // bottom-up
    EXPECT_EQ(header.biBitCount, 32);

    ComPtr<IBasicAudio> audio = graph.as<IBasicAudio>();
    // Volume is in hundredths of a decibel, so this is -18 dB. Zero is full volume, and the
    // positive value below is refused.
    EXPECT_EQ(S_OK, audio->put_Volume(-1800));
    long volume = 0;
    EXPECT_EQ(S_OK, audio->get_Volume(&volume));
    EXPECT_EQ(volume, -1800);
    EXPECT_EQ(E_INVALIDARG, audio->put_Volume(1));
    control->Stop();
}

TEST(GraphThreads, EndWithTheGraph)
{
    ScopedFilterClass silentAudio(CLSID_DSoundRender, SilentAudioRenderer());
    const std::u16string path = win::ToU16String(testsupport::FixturePath(QStringLiteral("short.mp4")));
    // The graph and the interfaces taken from it are local to the lambda, so leaving it drops the
    // last references held here. An ASSERT inside leaves the lambda, not the test.
    auto playBriefly = [&] {
        ComPtr<IGraphBuilder> graph = NewGraph();
        ASSERT_EQ(S_OK, graph->RenderFile(path.c_str(), nullptr));
        ASSERT_TRUE(Succeeded(graph.as<IMediaControl>()->Run()));
        ComPtr<IMediaSeeking> seeking = graph.as<IMediaSeeking>();
        ASSERT_TRUE(WaitFor([&] {
            std::int64_t position = 0;
            seeking->GetCurrentPosition(&position);
            // More than 80 ms played shows that the streaming threads are really at work when the
            // graph is released.
            return position > 2 * kFrame;
        }, 5000));
    };
    playBriefly();  // libraries start their own lasting threads the first time
    const int before = ThreadCount();
    playBriefly();  // released while running: the graph stops itself
    QElapsedTimer clock;
    clock.start();
    // Waits for the exact earlier count, since a thread that has ended may take a moment to vanish
    // from the listing.
    EXPECT_TRUE(WaitFor([&] { return ThreadCount() == before; }, 1000)) << ThreadCount() << " threads, " << before << " before";
    EXPECT_LT(clock.elapsed(), 1000);
}

}  // namespace
}  // namespace dshowtest
