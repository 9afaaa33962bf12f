// Streaming through the filters' own threads and bounded queues: samples in order through a
// transform, a flush and a stop that release a sender blocked by full queues, and seeking,
// stopping and rate changes on the real file in quick succession (also run under ThreadSanitizer).
#include "tests/platform/dshow/fake_filters.h"

#include "platform/win/utf16.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace dshowtest {
namespace {

constexpr CLSID kSource = Guid("92C3C1CD-4F90-47B5-96AE-109EC475427C");
constexpr GUID kKind = Guid("1ECA0333-2BCE-4D04-93E6-130C72E0BEA0");

// Source -> transform -> renderer, run without a clock so that samples go through as they come.
class StreamingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source = ComPtr<FakeSource>(new FakeSource(kSource, {FakeType(kKind, "PACK")}));
        ComPtr<IBaseFilter> transform(new FakeTransform(kSource, FakeType(kKind, "PACK"), FakeType(kKind, "PLAI")));
        renderer = ComPtr<FakeRenderer>(new FakeRenderer(kSource, FakeType(kKind, "PLAI")));
        graph->AddFilter(source.get(), u"Source");
        graph->AddFilter(transform.get(), u"Transform");
        graph->AddFilter(renderer.get(), u"Renderer");
        ASSERT_EQ(S_OK, graph->ConnectDirect(source->pin(0), PinsOf(transform.get())[0].get(), nullptr));
        ASSERT_EQ(S_OK, graph->ConnectDirect(PinsOf(transform.get())[1].get(), PinsOf(renderer.get())[0].get(), nullptr));
        ASSERT_EQ(S_OK, graph.as<IMediaFilter>()->SetSyncSource(nullptr));
    }
    void TearDown() override
    {
        control->Stop();
        if (sender.joinable()) sender.join();
    }

    // Sends samples 0, 1, 2, ... from a thread of its own until one is not taken.
    void StartSending()
    {
        sender = std::thread([this] {
            for (REFERENCE_TIME t = 0;; ++t) {
                const HRESULT hr = source->Push(0, t * 10);
                if (hr != S_OK) {
                    lastSendResult = hr;
                    return;
                }
                sent = t + 1;
            }
        });
    }

    ComPtr<IGraphBuilder> graph = NewGraph();
    ComPtr<IMediaControl> control = graph.as<IMediaControl>();
    ComPtr<FakeSource> source;
    ComPtr<FakeRenderer> renderer;
    std::thread sender;
    std::atomic<REFERENCE_TIME> sent{0};
    std::atomic<HRESULT> lastSendResult{S_OK};
};

TEST_F(StreamingTest, SamplesPassThroughTheTransformInOrderAndTheEndIsReported)
{
    ASSERT_EQ(S_OK, control->Run());
    for (REFERENCE_TIME t = 0; t < 20; ++t) ASSERT_EQ(S_OK, source->Push(0, t * 10));
    source->pin(0)->DeliverEndOfStream();
    long code = 0;
    ASSERT_EQ(S_OK, graph.as<IMediaEvent>()->WaitForCompletion(5000, &code));
    EXPECT_EQ(code, EC_COMPLETE);
    std::vector<REFERENCE_TIME> expected;
    for (REFERENCE_TIME t = 0; t < 20; ++t) expected.push_back(t * 10);
    EXPECT_EQ(renderer->Rendered(), expected);
}

TEST_F(StreamingTest, AFlushEmptiesTheQueuesAndReleasesABlockedSender)
{
    ASSERT_TRUE(Succeeded(control->Pause()));
    StartSending();
    // Paused, the renderer holds its first sample: the queues and buffers fill and the sender waits.
    ASSERT_TRUE(WaitFor([&] { return renderer->Rendered().size() == 1; }, 5000));
    EXPECT_FALSE(WaitFor([&] { return sent >= 40; }, 200));  // the queues are bounded

    source->pin(0)->DeliverBeginFlush();
    sender.join();
    EXPECT_EQ(lastSendResult, S_FALSE);
    source->pin(0)->DeliverEndFlush();

    // Streaming goes on after the flush: the next sample is the one held.
    ASSERT_EQ(S_OK, source->Push(0, 1000));
    LONG state = 0;
    EXPECT_EQ(S_OK, control->GetState(5000, &state));
    EXPECT_EQ(renderer->Rendered().back(), 1000);
}

TEST_F(StreamingTest, StoppingReleasesABlockedSenderAndEndsEveryThread)
{
    ASSERT_TRUE(Succeeded(control->Pause()));
    StartSending();
    ASSERT_TRUE(WaitFor([&] { return renderer->Rendered().size() == 1; }, 5000));
    ASSERT_EQ(S_OK, control->Stop());
    sender.join();
    EXPECT_TRUE(Failed(lastSendResult));
    // Started again, the chain streams as before.
    ASSERT_EQ(S_OK, control->Run());
    ASSERT_EQ(S_OK, source->Push(0, 5));
    EXPECT_TRUE(WaitFor([&] { return renderer->Rendered().back() == 5; }, 5000));
}

// The fixture's graph, with the silent audio renderer.
class StreamingOnAFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::u16string path = win::ToU16String(testsupport::FixturePath(QStringLiteral("short.mp4")));
        ASSERT_EQ(S_OK, graph->RenderFile(path.c_str(), nullptr));
    }
    // Plays from `start` to `stop` at the normal rate; the end must come.
    void PlaysFromTo(std::int64_t start, std::int64_t stop)
    {
        seeking->SetRate(1.0);
        ASSERT_EQ(S_OK, seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning));
        ASSERT_TRUE(Succeeded(control->Run()));
        long code = 0;
        EXPECT_EQ(S_OK, graph.as<IMediaEvent>()->WaitForCompletion(10000, &code));
        EXPECT_EQ(code, EC_COMPLETE);
        EXPECT_EQ(S_OK, control->Stop());
    }

    ScopedFilterClass silentAudio{CLSID_DSoundRender, SilentAudioRenderer()};
    ComPtr<IGraphBuilder> graph = NewGraph();
    ComPtr<IMediaControl> control = graph.as<IMediaControl>();
    ComPtr<IMediaSeeking> seeking = graph.as<IMediaSeeking>();
};

// Seeks, stops, pauses and rate changes in quick succession on the real file, then a clean end.
TEST_F(StreamingOnAFile, SeeksStopsAndRateChangesInQuickSuccessionEndCleanly)
{
    std::mt19937 random(7);
    for (int i = 0; i < 24; ++i) {
        std::int64_t target = std::int64_t(random() % 19) * kUnitsPerSecond / 10;
        switch (random() % 5) {
        case 0: control->Run(); break;
        case 1: control->Pause(); break;
        case 2: control->Stop(); break;
        case 3: seeking->SetRate(random() % 2 ? 2.0 : 1.0); break;
        default:
            ASSERT_EQ(S_OK, seeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
        }
        std::this_thread::yield();
    }
    PlaysFromTo(18 * kUnitsPerSecond / 10, 2 * kUnitsPerSecond);
}

// A range that ends where it starts leaves every renderer paused with nothing but the end of its
// stream; a seek, a rate change or a stop right then must not hang.
TEST_F(StreamingOnAFile, SeeksRateChangesAndStopsAtTheEndOfARangeNeverHang)
{
    for (int i = 0; i < 90; ++i) {
        std::int64_t at = std::int64_t(i % 19) * kUnitsPerSecond / 10;
        ASSERT_EQ(S_OK, seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, &at, AM_SEEKING_AbsolutePositioning));
        control->Pause();
        std::int64_t elsewhere = std::int64_t((i * 7) % 19) * kUnitsPerSecond / 10;
        switch (i % 3) {
        case 0:
            seeking->SetPositions(&elsewhere, AM_SEEKING_AbsolutePositioning, &elsewhere, AM_SEEKING_AbsolutePositioning);
            break;
        case 1: seeking->SetRate(i % 2 ? 2.0 : 1.0); break;
        default: control->Stop();
        }
    }
    control->Stop();
    PlaysFromTo(15 * kUnitsPerSecond / 10, 2 * kUnitsPerSecond);
}

}  // namespace
}  // namespace dshowtest
