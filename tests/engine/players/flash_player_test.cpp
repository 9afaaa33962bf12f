// The Flash player and host on the road without a Flash control: the movie is accepted, transport
// states and their odd results, the end check, the clipped drawing buffer and the outer site.
#include "engine/lorvanta.h"
#include "engine/playback.h"
#include "engine/player/flash_player.h"
#include "tests/engine/players/player_fixtures.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace playertest {
namespace {

using player::CFlashPlayer;

constexpr int kWmEraseBackground = 0x14;

// A SWF file is made into the Flash player through the exports; start, stop and release work, the
// rest of the transport is refused.
TEST(FlashPlayer, PlaysASwfThroughTheExports)
{
    ASSERT_EQ(MIInitialize(nullptr), S_OK);
    QWidget window;
    window.resize(320, 240);
    MessageSink sink;
    HRESULT hr = E_FAIL;
    int instance = 0;
    const std::u16string path = win::ToU16String(testsupport::FixturePath(QStringLiteral("flash.swf")));
    MPPlayer made = MPPlayFile(path.c_str(), &window, &instance, &sink, 0, &hr, 0);
    ASSERT_NE(made, nullptr) << std::hex << hr;
    EXPECT_NE(dynamic_cast<CFlashPlayer*>(made), nullptr);
    tagSTREAM_INFORMATION info{};
    info.cbSize = sizeof info;
    ASSERT_EQ(MPGetPlayInfo(made, &info), S_OK);
    EXPECT_EQ(info.mediaType, 1024);
    EXPECT_EQ(info.videoDuration, 0);

    EXPECT_EQ(MPPlayStart(made), S_OK);
    // Without a control nothing plays: the next end check stops it.
    win::DWORD state = 9;
    EXPECT_TRUE(dshowtest::WaitFor([&] { return MPPlayGetState(made, &state) == S_OK && state == 0; }, 5000));
    EXPECT_EQ(MPPlaySetPosition(made, 100), E_FAIL);
    EXPECT_EQ(MPPlayStop(made), S_OK);
    EXPECT_EQ(MPPlayRelease(made), S_OK);
    MIUnInitialize();
}

class FlashPlayerDirect : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.resize(200, 100);
        made = std::make_unique<CFlashPlayer>(&request.request, &hr);
    }
    QWidget parent;
    Request request{testsupport::FixturePath(QStringLiteral("flash.swf")), StreamInfo(1024, 0, 160, 120, 1000), &parent};
    HRESULT hr = E_FAIL;
    std::unique_ptr<CFlashPlayer> made;
};

TEST_F(FlashPlayerDirect, TransportResultsAndTheEndCheck)
{
    ASSERT_EQ(hr, S_OK);
    player::Word out = 0;
    EXPECT_EQ(made->PlayPause(), 0);  // pauses all the same
    EXPECT_EQ(made->PlayGetState(), 1u);
    EXPECT_EQ(made->OnWindowMessage(kWmEraseBackground, 0, 0, &out), S_FALSE);
    EXPECT_EQ(made->PlayGetState(), 1u);  // a paused movie has not ended
    EXPECT_EQ(made->PlayStart(), 1);
    EXPECT_EQ(made->PlayGetState(), 2u);
    made->OnWindowMessage(kWmEraseBackground, 0, 0, &out);
    EXPECT_EQ(made->PlayGetState(), 0u);
    EXPECT_EQ(made->PlayStop(), 1);
    EXPECT_EQ(made->SetPlaySpeed(2.0), 0);
    EXPECT_EQ(made->PlaySetVolume(50, 0), 0);
    EXPECT_EQ(made->PlaySnap(0), nullptr);
}

// A repaint paints black into the area asked for and nothing outside it; after the parent grows,
// the drawing buffer is made again at the new size.
TEST_F(FlashPlayerDirect, RepaintsOnlyTheAreaAndFollowsTheWindowSize)
{
    ASSERT_EQ(hr, S_OK);
    const auto paint = [&](const RECT& area, QSize size) {
        QImage target(size, QImage::Format_RGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        made->PlayRepaint(&painter, &area);
        painter.end();
        return target;
    };
    made->UpdateVideoPosition();
    QImage small = paint(RECT{10, 10, 30, 20}, QSize(200, 100));
    EXPECT_EQ(small.pixel(15, 15), qRgb(0, 0, 0));
    EXPECT_EQ(small.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(small.pixel(30, 15), qRgb(255, 255, 255));
    EXPECT_EQ(small.pixel(150, 80), qRgb(255, 255, 255));

    parent.resize(400, 300);
    made->UpdateVideoPosition();
    QImage grown = paint(RECT{0, 0, 400, 300}, QSize(400, 300));
    EXPECT_EQ(grown.pixel(399, 299), qRgb(0, 0, 0));
    EXPECT_EQ(grown.pixel(250, 150), qRgb(0, 0, 0));
}

// An outer site that records the host's calls; it may set another site while it is detached.
class RecordingSite final : public dshow::ComObject<player::IFlashHostSite> {
public:
    explicit RecordingSite(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    HRESULT InvalidateRect(const RECT*, int) override { return S_OK; }
    HRESULT InvalidateRgn(const QRegion*, int) override { return S_OK; }
    HRESULT GetCapture() override { return S_FALSE; }
    HRESULT SetCapture(int) override { return S_OK; }
    HRESULT GetFocus() override { return S_FALSE; }
    HRESULT SetFocus(int) override { return S_OK; }
    HRESULT OnHostAttached(player::IFlashHost*) override
    {
        m_log->push_back("attach " + m_name);
        return S_OK;
    }
    HRESULT OnHostDetached(player::IFlashHost* host) override
    {
        m_log->push_back("detach " + m_name);
        if (replacement) host->SetOuterSite(replacement);
        return S_OK;
    }
    player::IFlashHostSite* replacement = nullptr;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

TEST(FlashHost, CreationAndTheAnswersWithoutAControl)
{
    QWidget window;
    player::IFlashHost* host = nullptr;
    EXPECT_EQ(player::CreateFlashHost(nullptr, &host), 1);
    EXPECT_EQ(player::CreateFlashHost(&window, nullptr), 1);
    ASSERT_EQ(player::CreateFlashHost(&window, &host), 0);
    ASSERT_NE(host, nullptr);
    const RECT area{0, 0, 640, 480};
    host->SetObjectRects(&area, &area);
    host->LoadMovieA("movie.swf");
    host->Play();
    EXPECT_EQ(host->IsPlaying(), 0);
    EXPECT_EQ(host->GetTotalFrames(), 0);
    EXPECT_EQ(host->GetCurrentFrame(), 0);
    QImage image(8, 8, QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_EQ(host->Draw(0x20, 0, nullptr, nullptr, &painter, &painter, nullptr, nullptr, nullptr, 0), E_FAIL);
    player::Word result = 0;
    EXPECT_EQ(host->OnWindowMessage(0x0201, 0, 0, &result), S_FALSE);
    host->Close();
    EXPECT_EQ(host->Release(), 0u);
}

TEST(FlashHost, OuterSiteIsAttachedAndDetached)
{
    QWidget window;
    player::IFlashHost* host = nullptr;
    ASSERT_EQ(player::CreateFlashHost(&window, &host), 0);
    std::vector<std::string> log;
    dshow::ComPtr<RecordingSite> first(new RecordingSite(&log, "first"));
    dshow::ComPtr<RecordingSite> second(new RecordingSite(&log, "second"));
    dshow::ComPtr<RecordingSite> third(new RecordingSite(&log, "third"));

    EXPECT_EQ(host->SetOuterSite(first.get()), S_OK);
    EXPECT_EQ(host->SetOuterSite(first.get()), S_OK);  // the same site: nothing
    EXPECT_EQ(host->SetOuterSite(second.get()), S_OK);
    // Detaching the second sets the third: the third stays, the first is not attached again.
    second->replacement = third.get();
    EXPECT_EQ(host->SetOuterSite(first.get()), S_OK);
    EXPECT_EQ(host->SetOuterSite(nullptr), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"attach first", "detach first", "attach second", "detach second",
                                             "attach third", "detach third"}));
    host->Release();
}

}  // namespace
}  // namespace playertest
