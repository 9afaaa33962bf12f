// A paused renderer that holds the end of its stream reports that it is ready, and lets its lock go
// while it does. A flush, a run or a stop that comes in that moment must still complete: the graph's
// event sink here holds the report until the command was issued.
#include "tests/platform/dshow/fake_filters.h"

#include "platform/dshow/reference_clock.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <thread>

namespace dshowtest {
namespace {

constexpr CLSID kClass = Guid("0C7E5B21-5C43-4F8A-9E1D-6F0B8E1A2D34");
constexpr GUID kKind = Guid("5A0E9C3B-2D71-4B6E-8F14-93C2D7A6E581");
constexpr int kDeadlineMs = 5000;

// The graph as the renderer sees it: an event sink that holds the ready report until let go.
class HoldingSink final : public ComObject<IFilterGraph, IMediaEventSink> {
public:
    HRESULT AddFilter(IBaseFilter*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT RemoveFilter(IBaseFilter*) override { return E_NOTIMPL; }
    HRESULT EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
    HRESULT FindFilterByName(const char16_t*, IBaseFilter**) override { return E_NOTIMPL; }
    HRESULT ConnectDirect(IPin*, IPin*, const MediaType*) override { return E_NOTIMPL; }
    HRESULT Disconnect(IPin*) override { return E_NOTIMPL; }

    HRESULT Notify(long code, LONG_PTR, LONG_PTR) override
    {
        std::unique_lock lock(m_mutex);
        m_codes.push_back(code);
        m_changed.notify_all();
        if (code == EC_QZ_RENDERER_READY)
            m_changed.wait_for(lock, std::chrono::milliseconds(2 * kDeadlineMs), [this] { return m_letGo; });
        return S_OK;
    }
    bool Received(long code)
    {
        return WaitFor([&] {
            std::lock_guard lock(m_mutex);
            return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
        }, kDeadlineMs);
    }
    void LetGo()
    {
        std::lock_guard lock(m_mutex);
        m_letGo = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<long> m_codes;
    bool m_letGo = false;
};

class CountingRenderer final : public RendererBase {
public:
    explicit CountingRenderer(MediaType accepted) : RendererBase(kClass, QStringLiteral("In"), 4), m_accepted(std::move(accepted)) {}
    HRESULT CheckMediaType(const MediaType& type) override { return type.matches(m_accepted) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }
    std::atomic<int> stateChanges{0};

protected:
    void ShowPreroll(IMediaSample*) override {}
    void Render(IMediaSample*) override {}
    void OnStateChanged(FILTER_STATE from, FILTER_STATE to) override
    {
        RendererBase::OnStateChanged(from, to);
        ++stateChanges;
    }

private:
    ~CountingRenderer() override { Stop(); }
    MediaType m_accepted;
};

// Starts `work` on a thread of its own; the flag tells when it has ended. A thread that hangs is left
// behind with what it uses.
template <class Work>
std::shared_ptr<std::atomic<bool>> Started(Work work)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([work, done] {
        work();
        *done = true;
    }).detach();
    return done;
}

bool EndsInTime(const std::shared_ptr<std::atomic<bool>>& done)
{
    return WaitFor([&] { return done->load(); }, kDeadlineMs);
}

enum class Command { Flush, Run, Stop };

class HeldReadyReport : public ::testing::TestWithParam<Command> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, source->pin(0)->Connect(PinsOf(renderer.get())[0].get(), nullptr));
        ASSERT_EQ(S_OK, renderer->JoinFilterGraph(sink.get(), u"Renderer"));
        ASSERT_EQ(S_OK, source->Pause());
        ASSERT_EQ(S_OK, renderer->Pause());
        // Paused without a sample, the end of the stream is what the renderer holds and reports.
        ASSERT_EQ(S_OK, source->pin(0)->DeliverEndOfStream());
        ASSERT_TRUE(sink->Received(EC_QZ_RENDERER_READY));
    }
    void TearDown() override
    {
        sink->LetGo();
        if (HasFailure()) {  // a streaming thread may hang for good: leave its filters to it
            renderer.detach();
            source.detach();
            sink.detach();
            return;
        }
        EXPECT_EQ(S_OK, renderer->Stop());
        source->Stop();
        // Connected pins hold each other's filters: the connection is taken down for both to go.
        source->pin(0)->Disconnect();
        PinsOf(renderer.get())[0]->Disconnect();
        renderer->JoinFilterGraph(nullptr, nullptr);
    }

    ComPtr<HoldingSink> sink = MakeObject<HoldingSink>();
    ComPtr<FakeSource> source{new FakeSource(kClass, {FakeType(kKind, "PLAI")})};
    ComPtr<CountingRenderer> renderer{new CountingRenderer(FakeType(kKind, "PLAI"))};
};

TEST_P(HeldReadyReport, ACommandIssuedMeanwhileCompletes)
{
    switch (GetParam()) {
    case Command::Flush:
        ASSERT_EQ(S_OK, source->pin(0)->DeliverBeginFlush());
        sink->LetGo();
        EXPECT_TRUE(EndsInTime(Started([pin = source->pin(0)] { pin->DeliverEndFlush(); }))) << "the flush never ended";
        break;
    case Command::Run:
        ASSERT_EQ(S_OK, renderer->Run(SteadyNow()));
        sink->LetGo();
        EXPECT_TRUE(sink->Received(EC_COMPLETE)) << "the end held while paused was never reported";
        break;
    case Command::Stop: {
        const int before = renderer->stateChanges;
        const auto stopping = Started([filter = renderer.get()] { filter->Stop(); });
        // The renderer has been told of the stop before the report is let go.
        ASSERT_TRUE(WaitFor([&] { return renderer->stateChanges > before; }, kDeadlineMs));
        sink->LetGo();
        EXPECT_TRUE(EndsInTime(stopping)) << "the stop never ended";
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, HeldReadyReport, ::testing::Values(Command::Flush, Command::Run, Command::Stop),
                         [](const auto& info) {
                             switch (info.param) {
                             case Command::Flush: return "Flush";
                             case Command::Run: return "Run";
                             default: return "Stop";
                             }
                         });

}  // namespace
}  // namespace dshowtest
