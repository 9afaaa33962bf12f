// The page and the desktop's services on a session bus of the test's own: the screen saver held off
// while pages show, counted, and sleep and wake-up announced by a fake logind.
#include "camera/keep_awake.h"
#include "camera/message_box.h"
#include "camera/power_events.h"
#include "camera/toolbar_widget.h"
#include "tests/camera/page_fixture.h"
#include "tests/capture/fake_engine_fixture.h"
#include "tests/support/fake_screen_saver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using capturetest::Camera;
using capturetest::Count;
using capturetest::Script;
using testsupport::FakeScreenSaver;
namespace cmd = shutterbox::cmd;

namespace {

// logind as far as the page uses it: the sleep delay lock (a pipe whose other end the test watches)
// and the PrepareForSleep signal.
class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // The object is registered before the name, so the service never appears on the bus without
    // its manager. The name is asked for only if the path was free, and `registered` is true only
    // when both worked; tests assert it before they start a page.
    FakeLogind()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        registered = bus.registerObject(PowerEventWatcher::kPath, this, QDBusConnection::ExportAllSlots) &&
                     bus.registerService(PowerEventWatcher::kService);
    }
    ~FakeLogind() override
    {
        if (lockReader >= 0) ::close(lockReader);
        QDBusConnection::sessionBus().unregisterService(PowerEventWatcher::kService);
        QDBusConnection::sessionBus().unregisterObject(PowerEventWatcher::kPath);
    }
    // Sent as a broadcast signal, so a listener gets it through its own event loop and not inside
    // this call. True announces the coming sleep, false the wake-up.
    void prepareForSleep(bool start)
    {
        QDBusMessage signal = QDBusMessage::createSignal(PowerEventWatcher::kPath, PowerEventWatcher::kInterface,
                                                         QStringLiteral("PrepareForSleep"));
        signal << start;
        QDBusConnection::sessionBus().send(signal);
    }
    // Whether the holder of the last lock has let it go (its end of the pipe is closed).
    bool lockReleased() const
    {
        // The timeout of 0 makes this a look without waiting. poll reports POLLHUP unasked, once
        // no descriptor of the pipe's write end is open. Before the first lock `lockReader` is -1,
        // which poll ignores: it returns 0 and the answer is false.
        pollfd watched{lockReader, POLLIN, 0};
        return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLHUP);
    }
    bool registered = false;
    // Only the locks handed out are counted; a refused request leaves the number as it was.
    int locks = 0;
    // The read end of the newest lock's pipe, owned here; -1 until the first lock is given.
    int lockReader = -1;

public slots:
    // Reached over the bus, since all slots are exported. A request for anything but a delay of
    // sleep gets an invalid descriptor and no pipe.
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString&, const QString&, const QString& mode)
    {
        if (what != QLatin1String("sleep") || mode != QLatin1String("delay")) return {};
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return {};
        // A new lock replaces the one watched before, so lockReleased() speaks of the newest lock
        // only.
        if (lockReader >= 0) ::close(lockReader);
        lockReader = ends[0];
        ++locks;
        // Because the wrapper duplicates the descriptor, the original has to be closed here. Left
        // open, it would keep the write end alive in this process and the hang-up would never be
        // seen.
        QDBusUnixFileDescriptor lock(ends[1]);  // a copy of the descriptor
        ::close(ends[1]);
        return lock;
    }
};

// The host suite's application object, noting what the page tells it.
class FakeSuiteHost : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Lumenhall.ISuiteHostApp")
public:
    FakeSuiteHost()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        registered = bus.registerObject(QStringLiteral("/SuiteHostApp"), this, QDBusConnection::ExportAllSlots) &&
                     bus.registerService(QStringLiteral("Lumenhall.SuiteHostApp"));
    }
    ~FakeSuiteHost() override
    {
        QDBusConnection::sessionBus().unregisterService(QStringLiteral("Lumenhall.SuiteHostApp"));
        QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/SuiteHostApp"));
    }
    bool registered = false;
    // The calls in the order they arrived, with their arguments, so a test can compare a whole
    // sequence at once.
    QStringList calls;

public slots:
    // Not noted in `calls`, so reading the options leaves no trace in the expected lists. The
    // start test expects 13 to be written back: the bits of 5 (4 + 1) with 8 added.
    int GetOptions() { return 5; }
    void SetOptions(int options) { calls << QStringLiteral("SetOptions(%1)").arg(options); }
    void ReportPageInitialized(int host, int page) { calls << QStringLiteral("ReportPageInitialized(%1,%2)").arg(host).arg(page); }
    void ReportPageHidden(int host, int page) { calls << QStringLiteral("ReportPageHidden(%1,%2)").arg(host).arg(page); }
    void SetModal(int state) { calls << QStringLiteral("SetModal(%1)").arg(state); }
};

class BusPageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        // The script is shared by the whole process, so what an earlier test left in it is wiped
        // before this test's one camera is set.
        Script() = fake::Script{};
        Script().video = {Camera(u"Cam A")};
        // The watcher has to listen on the bus where FakeLogind registers, and this must be
        // settled before a page is made.
        PowerEventWatcher::SetDefaultBus(QDBusConnection::sessionBus());
        pagetest::PageTest::SetUp();
    }
    QString engineFolder() const override { return capturetest::FakeEngineFolder(); }

    // The page is neither shown nor sent its start message, and the caller owns it. Two of them
    // can thus exist side by side, apart from the fixture's `page`.
    std::unique_ptr<CQvxCameraMainPage> makePage()
    {
        auto made = std::make_unique<CQvxCameraMainPage>(0, nullptr, pagetest::kStandAloneFlags, QString());
        made->setPluginMode(false);
        return made;
    }
};

}  // namespace

TEST_F(BusPageTest, TheScreenSaverIsHeldOffOnceWhilePagesShowAndLetGoWithTheLast)
{
    FakeScreenSaver saver;
    ASSERT_TRUE(saver.registered);
    auto first = makePage();
    auto second = makePage();
    first->show();
    second->show();
    EXPECT_EQ(saver.inhibits, 1);
    EXPECT_TRUE(keepawake::Inhibited());
    first->hide();
    EXPECT_TRUE(saver.lifted.isEmpty()) << "one page still shows";
    second->hide();
    // The number lifted names the hold: 101 is the first, and the two later ones end as 102 and
    // 103.
    EXPECT_EQ(saver.lifted, QList<uint>{101});
    EXPECT_FALSE(keepawake::Inhibited());

    // A page that ends while it shows lets go too; hiding a page twice counts once.
    first->show();
    // This show takes hold 102 and the first hide lifts it; the second hide finds nothing to end.
    // The other page then takes 103, which its destruction lifts, making three holds in all and a
    // count of 0.
    first->hide();
    first->hide();
    second->show();
    second.reset();
    EXPECT_EQ(saver.inhibits, 3);
    EXPECT_EQ(saver.lifted, (QList<uint>{101, 102, 103}));
    EXPECT_EQ(keepawake::BeginCount(), 0);
}

TEST_F(BusPageTest, WithoutAScreenSaverServiceNothingIsHeldAndNothingBreaks)
{
    BeginKeepDisplayOn();
    BeginKeepDisplayOn();
    EXPECT_FALSE(keepawake::Inhibited());
    EndKeepDisplayOn();
    EndKeepDisplayOn();
    // One end more than there were begins: the count has to stay at 0 and not fall to -1, or a
    // later begin would start from the wrong number.
    EndKeepDisplayOn();
    EXPECT_EQ(keepawake::BeginCount(), 0);
}

TEST_F(BusPageTest, SleepClosesTheCameraBeforeTheLockGoesAndWakingReopensItTwoSecondsLater)
{
    FakeLogind logind;
    ASSERT_TRUE(logind.registered);
    ASSERT_TRUE(startPage());
    ASSERT_EQ(logind.locks, 1) << "the page holds a sleep delay while it watches";
    EXPECT_FALSE(logind.lockReleased());

    // Starting the page may already have released things, so the list is emptied to leave only
    // what the sleep signal causes.
    Script().released.clear();
    logind.prepareForSleep(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logind.lockReleased(); }, 5000));
    // Looked at as soon as the lock is seen to be gone, before the event loop turns again, so a
    // camera closed in a later event would fail here.
    EXPECT_FALSE(Script().released.empty()) << "the camera was closed before the machine could sleep";

    Script().calls.clear();
    QElapsedTimer clock;
    clock.start();
    // The ticker runs in the same thread as the page. A page that blocked for its two seconds
    // would hold the ticks back, while a free loop gives about 20 at 100 ms each; 10 allows for a
    // slow machine.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(100);
    logind.prepareForSleep(false);
    ASSERT_TRUE(QTest::qWaitFor([] { return Count(cmd::kOpenDevice) > 0; }, 6000));
    // The clock starts before the signal is sent, and 100 ms are allowed for a timer that fires a
    // little early.
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_GE(ticks, 10) << "the event loop ran while the page waited for the camera";
    EXPECT_EQ(logind.locks, 2) << "the sleep delay is taken again after waking";
}

TEST_F(BusPageTest, SleepDuringASelfTimerCountdownTakesNoPhotoAndGivesTheControlsBack)
{
    FakeLogind logind;
    ASSERT_TRUE(logind.registered);
    CDeviceConfigInfoMgr().SetCaptureDelay(2);
    ASSERT_TRUE(startPage());
    Script().calls.clear();
    page->btnTakeAPhotoClicked();
    ASSERT_TRUE(page->CountdownRunning());
    QPushButton* takePhoto = page->toolbar()->form()->btnTakeAPhoto();
    EXPECT_FALSE(takePhoto->isEnabled());

    logind.prepareForSleep(true);
    // A countdown that ran out by itself would also end within this wait. The grab count after the
    // next pause is what tells a cancelled countdown from a finished one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->CountdownRunning(); }, 3000));
    QTest::qWait(2500);  // past the moment the photo was due
    EXPECT_EQ(Count(cmd::kGrabFrame), 0);
    EXPECT_TRUE(takePhoto->isEnabled());
    EXPECT_TRUE(page->toolbar()->form()->btnSetting()->isEnabled());
}

TEST_F(BusPageTest, InsideTheHostSuiteThePageReportsItsStartAndHidingAndItsModalBoxes)
{
    FakeSuiteHost host;
    ASSERT_TRUE(host.registered);
    // Host number 42 comes back as the first argument of the page's reports. Unlike in makePage(),
    // plugin mode is not switched off here.
    page = std::make_unique<CQvxCameraMainPage>(42, nullptr, Qt::SubWindow | Qt::FramelessWindowHint, QString());
    page->show();
    QCoreApplication::postEvent(page.get(), new QEvent(pagemessage::Type(pagemessage::kStart)));
    // SetOptions is the last call expected, so once it is there the complete order can be
    // compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.calls.contains(QStringLiteral("SetOptions(13)")); }, 5000));
    EXPECT_EQ(host.calls, (QStringList{"SetModal(-1)", "ReportPageInitialized(42,7)", "SetModal(0)", "SetOptions(13)"}));
    ASSERT_TRUE(page->hostObject());

    host.calls.clear();
    {
        CMessageBox box(page.get(), page->hostObject());
        box.setMessage(CMessageBox::kOk, QStringLiteral("Camera"), QStringLiteral("Disk full"));
        // doModal() returns only when the box has closed, so the key press is queued beforehand
        // and delivered by the box's own event loop.
        QTimer::singleShot(0, &box, [&] { QTest::keyClick(&box, Qt::Key_Escape); });
        EXPECT_EQ(box.doModal(), CMessageBox::kClosed);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.calls.size() == 2; }, 5000));
    EXPECT_EQ(host.calls, (QStringList{"SetModal(-1)", "SetModal(0)"})) << "Escape also ends the modal state";

    host.calls.clear();
    page->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.calls.contains(QStringLiteral("ReportPageHidden(42,7)")); }, 5000));
}

TEST_F(BusPageTest, AStandAlonePageNeverMakesTheHostObject)
{
    FakeSuiteHost host;
    ASSERT_TRUE(host.registered);
    ASSERT_TRUE(startPage());
    EXPECT_EQ(page->hostObject(), nullptr);
    page->hide();
    // Calls from the page would arrive through the event loop, so it runs for a moment before the
    // list is judged empty.
    QTest::qWait(100);
    EXPECT_TRUE(host.calls.isEmpty());
}

#include "page_bus_test.moc"
