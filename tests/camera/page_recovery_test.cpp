// The page's contact with its capture engine, against the tests' fake engine: notifications that reach
// another window come to the page, a lost camera is closed and the list read anew, recovery with no
// camera left keeps the camera the user chose, and a page that has ended gets no still image.
#include "camera/titlebar_widget.h"
#include "camera/toolbar_widget.h"
#include "platform/shutterbox/api/shutterbox_message_event.h"
#include "tests/camera/page_fixture.h"
#include "tests/capture/fake_engine_fixture.h"

#include <QPushButton>

#include <gtest/gtest.h>

using capturetest::Camera;
using capturetest::Count;
using capturetest::LastCall;
using capturetest::Script;
namespace cmd = shutterbox::cmd;

namespace {

class FakeEnginePageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        Script() = fake::Script{};
        Script().video = {Camera(u"Cam A"), Camera(u"Cam B")};
        pagetest::PageTest::SetUp();
    }
    QString engineFolder() const override { return capturetest::FakeEngineFolder(); }

    void post(int message) { QCoreApplication::postEvent(page.get(), new QEvent(pagemessage::Type(message))); }
    static QString StoredCamera()
    {
        char16_t name[CDeviceConfigInfoMgr::kNameChars] = {};
        CDeviceConfigInfoMgr().GetCurrentDevName(name);
        return QString::fromUtf16(name);
    }
};

// Counts the still images that reach a page.
class StillImageCounter : public QObject {
public:
    int count = 0;
    QByteArray last;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (int(event->type()) != pagemessage::kStillImage) return false;
        const auto* still = static_cast<StillImageEvent*>(event);
        last = QByteArray(reinterpret_cast<const char*>(still->image()), int(still->size()));
        ++count;
        return false;
    }
};

}  // namespace

TEST_F(FakeEnginePageTest, TheEnginesNotificationToTheVideoWindowReachesThePageAndALostCameraIsClosed)
{
    ASSERT_TRUE(startPage());
    Script().calls.clear();
    Script().released.clear();
    // Event code 1: the camera is gone. The fake engine hands the lParam back as the event code.
    QCoreApplication::postEvent(page->form()->videoframe(),
                                new ShutterboxMessageEvent(shutterbox::kNotifyMessage, 0, shutterbox::kEventDeviceLost));
    ASSERT_TRUE(QTest::qWaitFor([] { return Count(cmd::kHandleNotification) > 0 && !Script().released.empty(); }, 5000));
    EXPECT_EQ(Count(cmd::kOpenDevice), 0) << "a lost camera is not opened again by itself";
}

TEST_F(FakeEnginePageTest, RecoveryWithNoCameraLeftKeepsTheRememberedCamera)
{
    CDeviceConfigInfoMgr().SetCurrentDevName(u"Cam B");
    ASSERT_TRUE(startPage());
    EXPECT_EQ(LastCall(cmd::kOpenDevice).text, u"Cam B");

    Script().video.clear();
    post(pagemessage::kDeviceLost);
    post(pagemessage::kReopen);
    QTest::qWait(200);
    EXPECT_EQ(StoredCamera(), QStringLiteral("Cam B"));

    // The cameras come back: the next recovery finds the remembered one again.
    Script().video = {Camera(u"Cam A"), Camera(u"Cam B")};
    post(pagemessage::kDeviceLost);
    Script().calls.clear();
    post(pagemessage::kReopen);
    ASSERT_TRUE(QTest::qWaitFor([] { return Count(cmd::kOpenDevice) > 0; }, 5000));
    EXPECT_EQ(LastCall(cmd::kOpenDevice).text, u"Cam B");
    EXPECT_EQ(StoredCamera(), QStringLiteral("Cam B"));
}

TEST_F(FakeEnginePageTest, StillImagesReachTheLivingPageAsCopiesAndNeverAPageThatHasEnded)
{
    ASSERT_TRUE(startPage());
    const shutterbox::StillImageCallback callback = Script().stillImageCallback;
    ASSERT_TRUE(callback);
    StillImageCounter counter;
    page->installEventFilter(&counter);
    {
        std::vector<std::uint8_t> image{1, 2, 3, 4};
        EXPECT_EQ(callback(image.data(), std::uint32_t(image.size())), 0);
        image.assign(4, 0);  // the engine's buffer is its own again at once
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.count == 1; }, 2000));
    EXPECT_EQ(counter.last, QByteArray("\x01\x02\x03\x04", 4));

    page.reset();
    const std::uint8_t late[] = {9, 9};
    EXPECT_EQ(callback(late, sizeof late), 0);
    QTest::qWait(50);
    EXPECT_EQ(counter.count, 1);
}

TEST_F(FakeEnginePageTest, HidingThePageClosesTheCameraAndKeepsTheSizeChoice)
{
    ASSERT_TRUE(startPage());
    IToolbar* bar = page->toolbar()->form();
    bar->btnFit()->setChecked(true);
    EXPECT_FALSE(page->actualSize());
    Script().released.clear();
    page->hide();
    EXPECT_FALSE(Script().released.empty());
    EXPECT_FALSE(page->toolbar()->isVisible());
    EXPECT_FALSE(page->titlebar()->isVisible());
    bool actualSize = true;
    CDeviceConfigInfoMgr().GetActureSize(&actualSize);
    EXPECT_FALSE(actualSize);

    // Shown and started again, as the host suite does, the page opens the camera again in the fitted size.
    page->show();
    Script().calls.clear();
    QCoreApplication::postEvent(page.get(), new QEvent(pagemessage::Type(pagemessage::kStart)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->startCount() == 2; }, 5000));
    EXPECT_GT(Count(cmd::kOpenDevice), 0);
    EXPECT_TRUE(bar->btnFit()->isChecked());
    EXPECT_TRUE(page->toolbar()->isVisible());
}
