// The camera program as a whole, started twice, and its help driven by a host, on a display of its own.
#include "camera_process.h"

#include "capture/device_config.h"
#include "shell/plugin_ids.h"
#include "shell/server_module.h"
#include "shell/single_instance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>
#include <QX11Info>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using shell::kClassObjectInterface;
using shell::kClassObjectPath;
using shell::kPluginInterface;
using shell::kPluginServiceName;

// Polls for up to 15 seconds and gives false if the name has not appeared by then. Calls to the
// class object are made only after this has succeeded.
bool WaitForService()
{
    return QTest::qWaitFor(
        [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kPluginServiceName); }, 15000);
}

using SecondStartTest = testsupport::TempHomeTest;

TEST_F(SecondStartTest, HandsItsArgumentsToTheFirstAndEnds)
{
    CameraProcess first;
    first.start();
    // The first program must have its page running before the second starts, because the page is
    // what logs the message handed over.
    ASSERT_TRUE(first.waitForLog("page start event 1")) << first.log().toStdString();
    ASSERT_TRUE(WaitForService());

    // The arguments travel as one string joined with '|': "a" and "b" arrive as "a|b". A start
    // without arguments hands over an empty string, which must still reach the page as a message.
    for (const QStringList& arguments : {QStringList{"a", "b"}, QStringList{}}) {
        CameraProcess second;
        second.start(arguments);
        EXPECT_EQ(second.waitForExit(15000), 0) << second.log().toStdString();
        const QString handed = arguments.join('|');
        EXPECT_TRUE(second.log().contains(QString("handed \"%1\" to the running instance: true").arg(handed)))
            << second.log().toStdString();
        // The second program must end before it makes a page of its own.
        EXPECT_FALSE(second.log().contains("page created"));
        EXPECT_TRUE(first.waitForLog(QString("page received message \"%1\"").arg(handed)));
    }
}

// The 0 in the request makes the server create the atom if it does not exist yet, so none comes
// back only when the request fails. The name goes with its length, without the closing zero.
xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Viewable means that the window and all its ancestors are mapped. A window destroyed since it was
// listed gives no reply and counts as not shown.
bool Shown(xcb_connection_t* c, xcb_window_t window)
{
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The shown top-level windows of the display whose title is `title`.
QList<xcb_window_t> WindowsTitled(const QByteArray& title)
{
    xcb_connection_t* c = QX11Info::connection();
    QList<xcb_window_t> found;
    // Only direct children of the root window are looked at. A view embedded in a host is
    // therefore not found, and neither would be a window that a window manager had put into a
    // frame.
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, xcb_window_t(QX11Info::appRootWindow())), nullptr), &std::free);
    if (!tree) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        // The length is counted in units of four bytes, so up to 1024 bytes of the title are read.
        // The value has no closing zero, which is why the comparison below takes its length from
        // the reply.
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> name(
            xcb_get_property_reply(c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256),
                                   nullptr),
            &std::free);
        if (name && QByteArray(static_cast<const char*>(xcb_get_property_value(name.get())),
                               xcb_get_property_value_length(name.get())) == title &&
            Shown(c, children[i]))
            found << children[i];
    }
    return found;
}

// Asks the window to close, as a window manager does when its close button is clicked.
void CloseWindow(xcb_window_t window)
{
    xcb_connection_t* c = QX11Info::connection();
    // The message follows the WM_PROTOCOLS convention: the type names the protocol family and the
    // first data word the request to close. Format 32 says that the data is read as 32-bit words.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, here the camera program.
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // No reply is awaited, so without the flush the event could stay in xcb's buffer while the
    // test waits for the program to end.
    xcb_flush(c);
}

TEST_F(SecondStartTest, TheStandAloneWindowShowsItsTitleAndClosingItEndsTheProgram)
{
    // The first-run question, modal to the window, would keep it open.
    const std::int32_t firstRunDone = 0;
    // Has to come before the start, since the program is a process of its own and may ask the
    // question as soon as its window is up.
    CDeviceConfigInfoMgr().SetFirstRun(&firstRunDone);
    CameraProcess camera;
    camera.start();
    ASSERT_TRUE(camera.waitForLog("page start event 1")) << camera.log().toStdString();
    QList<xcb_window_t> windows;
    // The lambda stores each poll's result in `windows`, so after success the list holds the
    // window that was found and first() is valid.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(windows = WindowsTitled("Camera")).isEmpty(); }, 5000));
    CloseWindow(windows.first());
    EXPECT_EQ(camera.waitForExit(10000), 0) << camera.log().toStdString();
    // An exit code of 0 alone would not show that the page was taken down properly; the log line
    // does.
    EXPECT_TRUE(camera.log().contains("page deleted"));
}

// A later start that found another instance never offers the class, not even for a moment: the
// instance it hands over to may be one that has not offered it yet.
TEST_F(SecondStartTest, OnlyTheRunningInstanceOffersTheClass)
{
    const QString program = QFileInfo(testsupport::StagePath("bin/QZCamera")).canonicalFilePath();
    // The test process itself plays the running instance. It never offers the class, so any
    // registration seen below must come from the program started later.
    shell::SingleInstance standIn(shell::SingleInstance::KeyFor(program));
    ASSERT_FALSE(standIn.isRunning());
    QStringList received;
    QObject::connect(&standIn, &shell::SingleInstance::messageReceived, [&](const QString& m) { received << m; });
    // A watcher is told of each registration, so it also catches a name that is claimed and given
    // up again between two polls.
    QDBusServiceWatcher watcher(kPluginServiceName, QDBusConnection::sessionBus(),
                                QDBusServiceWatcher::WatchForRegistration);
    bool offered = false;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, [&] { offered = true; });

    CameraProcess second;
    second.start({"/CaptureVideo"});
    EXPECT_EQ(second.waitForExit(15000), 0) << second.log().toStdString();
    EXPECT_EQ(received, QStringList{"/CaptureVideo"});
    // Runs the event loop for another half second, so that a registration signal still under way
    // can arrive before the test passes.
    EXPECT_FALSE(QTest::qWaitFor([&] { return offered; }, 500));
}

TEST_F(SecondStartTest, AStartByHandOutlivesTheObjectsOfHosts)
{
    const std::int32_t firstRunDone = 0;
    CDeviceConfigInfoMgr().SetFirstRun(&firstRunDone);
    CameraProcess camera;
    camera.start();
    ASSERT_TRUE(camera.waitForLog("page start event 1")) << camera.log().toStdString();
    ASSERT_TRUE(WaitForService());
    {
        // The host's object comes and goes while the user's window is open. Its release leaves no
        // client, which would end a program started only for hosts.
        QDBusInterface factory(kPluginServiceName, kClassObjectPath, kClassObjectInterface);
        const QDBusReply<QDBusObjectPath> path = factory.call("CreateInstance");
        ASSERT_TRUE(path.isValid());
        QDBusInterface plugin(kPluginServiceName, path.value().path(), kPluginInterface);
        EXPECT_EQ(QDBusReply<uint>(plugin.call("Release")).value(), 0u);
    }
    ASSERT_TRUE(camera.waitForLog("no client left; the program stays for its user"));
    // Waits past the idle time and the pause, with 1500 ms to spare. The expected -1 means that
    // the program was still running when the wait ran out.
    EXPECT_EQ(camera.waitForExit(shell::CVezErudozModule::kIdleTimeoutMs + shell::CVezErudozModule::kPauseMs + 1500), -1)
        << "the user's camera outlives the host's object";

    QList<xcb_window_t> windows;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(windows = WindowsTitled("Camera")).isEmpty(); }, 5000));
    // With no object left either, closing the window is enough to end the program, with no further
    // call from a host.
    CloseWindow(windows.first());
    EXPECT_EQ(camera.waitForExit(10000), 0) << camera.log().toStdString();
}

// The user closes the camera's window while a host still shows the camera's view: the program stays
// for the host, a later start by hand shows the window again, and once that is closed too and the host
// has let go, the program ends.
TEST_F(SecondStartTest, AStartByHandEndsWithItsWindowAndTheLastHost)
{
    const std::int32_t firstRunDone = 0;
    CDeviceConfigInfoMgr().SetFirstRun(&firstRunDone);
    CameraProcess camera;
    camera.start();
    ASSERT_TRUE(camera.waitForLog("page start event 1")) << camera.log().toStdString();
    ASSERT_TRUE(WaitForService());
    QWidget host;
    host.resize(400, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QDBusInterface factory(kPluginServiceName, kClassObjectPath, kClassObjectInterface);
    const QDBusReply<QDBusObjectPath> path = factory.call("CreateInstance");
    ASSERT_TRUE(path.isValid());
    QDBusInterface plugin(kPluginServiceName, path.value().path(), kPluginInterface);
    // This view keeps a client in the program throughout the loop below, so closing the camera's
    // window must not end it in either round.
    ASSERT_EQ(plugin.call("CreateView", qulonglong(host.winId())).type(), QDBusMessage::ReplyMessage);

    // The first round, without arguments, closes the window from the start above. The second
    // starts the program again, which hands "/CapturePhoto" over and ends, and the window must
    // then reappear from the first process.
    for (const QStringList& arguments : {QStringList{}, QStringList{"/CapturePhoto"}}) {
        if (!arguments.isEmpty()) {
            CameraProcess byHand;
            byHand.start(arguments);
            EXPECT_EQ(byHand.waitForExit(15000), 0) << byHand.log().toStdString();
        }
        QList<xcb_window_t> windows;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !(windows = WindowsTitled("Camera")).isEmpty(); }, 10000))
            << "started " << arguments.join(' ').toStdString() << ": " << camera.log().toStdString();
        CloseWindow(windows.first());
        // Waits until the window has gone, or the next round could find the old one and take it
        // for the window shown again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return WindowsTitled("Camera").isEmpty(); }, 5000));
    }
    plugin.call("DestroyView");
    plugin.call("Release");
    // Only now are both the user's window and the host's object gone, so the idle time starts to
    // count. The 5000 ms on top leave room for shutting down.
    EXPECT_EQ(camera.waitForExit(shell::CVezErudozModule::kIdleTimeoutMs + shell::CVezErudozModule::kPauseMs + 5000), 0)
        << camera.log().toStdString();
}

TEST_F(SecondStartTest, TheRegisteredProgramIsStartedByTheBusWhenAHostAsksForTheClass)
{
    const std::int32_t firstRunDone = 0;
    CDeviceConfigInfoMgr().SetFirstRun(&firstRunDone);
    CameraProcess registration;
    // Registering writes the activation file into the test's home and ends at once; no camera is
    // left running by it.
    registration.start({"-RegServerPerUser"});
    ASSERT_EQ(registration.waitForExit(10000), 0);

    // A session bus of this test's own, which reads the activation files of this test's home.
    QProcess daemon;
    // Descriptor 1 is standard output, so the daemon's address is the first line that can be read
    // from it. The daemon stays in the foreground, which keeps it a child that this test can end.
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        // The block ends the life of every object that refers to this connection, so that
        // disconnectFromBus can really close it before the daemon is stopped.
        QDBusConnection bus = QDBusConnection::connectToBus(address, "activation-bus");
        ASSERT_TRUE(bus.isConnected());
        QDBusInterface factory(kPluginServiceName, kClassObjectPath, kClassObjectInterface, bus);
        // No program is running yet: the bus starts it in answer to CreateInstance, and the call
        // waits until it has come up and replied.
        factory.setTimeout(20000);
        const QDBusReply<QDBusObjectPath> path = factory.call("CreateInstance");
        ASSERT_TRUE(path.isValid()) << path.error().message().toStdString();
        QDBusInterface plugin(kPluginServiceName, path.value().path(), kPluginInterface, bus);
        EXPECT_EQ(QDBusReply<ushort>(plugin.call("GetInterfaceVersion")).value(), 1);
        EXPECT_TRUE(WindowsTitled("Camera").isEmpty()) << "a host's object opens no camera window of its own";

        // The program that the bus started is this session's instance for a start by hand as well,
        // which shows its window.
        CameraProcess byHand;
        // The private bus is used by this start too, in place of the session bus it would inherit
        // from the test.
        byHand.setEnvironment("DBUS_SESSION_BUS_ADDRESS", address);
        byHand.start({"/CapturePhoto"});
        EXPECT_EQ(byHand.waitForExit(15000), 0);
        EXPECT_TRUE(byHand.log().contains("handed \"/CapturePhoto\" to the running instance: true"))
            << byHand.log().toStdString();
        QList<xcb_window_t> windows;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !(windows = WindowsTitled("Camera")).isEmpty(); }, 10000));
        // The object goes first and the window second; either one alone would keep the program
        // running.
        plugin.call("Release");
        CloseWindow(windows.first());
        // The bus started this program, so there is no process object to wait on. Its name leaving
        // the bus stands for its end.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !bus.interface()->isServiceRegistered(kPluginServiceName); }, 15000))
            << "the program ends once its user has closed it and its last object is gone";
    }
    QDBusConnection::disconnectFromBus("activation-bus");
    daemon.terminate();
    daemon.waitForFinished(5000);
}

// Takes the help's navigation reports as the host suite's application object.
class SuiteHost : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Lumenhall.ISuiteHostApp")
public:
    QList<QPair<short, short>> reports;
public slots:
    // The bus finds this slot by its name and argument types, two 16-bit integers, so changing
    // either would lose the reports. -1 stands for true and 0 for false.
    void SetHelpNavigation(short canGoBack, short canGoForward) { reports.append({canGoBack, canGoForward}); }
};

class HelpHostTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The object is registered before the name, so a program that sees the name can already
        // reach the object behind it.
        ASSERT_TRUE(bus.registerObject("/SuiteHostApp", &suiteHost, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService("Lumenhall.SuiteHostApp"));
        // The directory must exist and TMPDIR must be set before the program starts. Its search
        // folders then land inside the test's home, where searchFolders can count them without
        // meeting those of other runs.
        ASSERT_TRUE(QDir().mkpath(temp()));
        camera.setEnvironment("TMPDIR", temp());
        camera.start({"-Embedding"});
        ASSERT_TRUE(WaitForService()) << camera.log().toStdString();
        QDBusInterface factory(kPluginServiceName, kClassObjectPath, kClassObjectInterface, bus);
        const QDBusReply<QDBusObjectPath> path = factory.call("CreateInstance");
        ASSERT_TRUE(path.isValid());
        plugin = std::make_unique<QDBusInterface>(kPluginServiceName, path.value().path(), kPluginInterface, bus);
    }
    void TearDown() override
    {
        // The session bus connection outlives each test, so the name and object are withdrawn
        // here; otherwise the next SetUp would meet them, with `suiteHost` already destroyed.
        QDBusConnection::sessionBus().unregisterService("Lumenhall.SuiteHostApp");
        QDBusConnection::sessionBus().unregisterObject("/SuiteHostApp");
    }
    QString temp() const { return home.filePath("tmp"); }
    QStringList searchFolders() const { return QDir(temp()).entryList({"qz-help-*"}, QDir::Dirs); }
    // Looks only at the newest report, so a report equal to an earlier one would be accepted at
    // once. The tests therefore wait for values that differ from the last ones received.
    bool waitForReport(short back, short forward)
    {
        return QTest::qWaitFor([&] { return !suiteHost.reports.isEmpty() && suiteHost.reports.last() == qMakePair(back, forward); },
                               10000);
    }

    // Members are destroyed in reverse order: the interface first, then the camera process, and
    // the receiver of its reports last.
    SuiteHost suiteHost;
    CameraProcess camera;
    std::unique_ptr<QDBusInterface> plugin;
};

TEST_F(HelpHostTest, AFailedShowHelpLeavesTheOpenHelpWorking)
{
    QWidget host;
    host.resize(500, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_EQ(plugin->call("ShowHelp", qulonglong(host.winId())).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(plugin->call("ShowHelp", qulonglong(0x1ffffff0)).type(), QDBusMessage::ErrorMessage);
    // Still exactly one folder: the failed call neither left a second one behind nor removed the
    // one in use.
    EXPECT_EQ(searchFolders().size(), 1);
    plugin->call("SearchHelp", "photo");
    // A search that reaches its result page makes going back possible, so this report proves that
    // the first help still works.
    EXPECT_TRUE(waitForReport(-1, 0)) << camera.log().toStdString();
}

TEST_F(HelpHostTest, HelpSearchesNavigatesReportsAndCleansUp)
{
    QWidget host;
    host.resize(500, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(plugin->call("SearchHelp", "photo").type(), QDBusMessage::ReplyMessage) << "no help yet: nothing";
    ASSERT_EQ(plugin->call("ShowHelp", qulonglong(host.winId())).type(), QDBusMessage::ReplyMessage);
    ASSERT_EQ(searchFolders().size(), 1);
    // Taken once, while the folder is the only one; `files` names it for the rest of the test.
    const QDir files(QDir(temp()).filePath(searchFolders().first()));

    plugin->call("SearchHelp", "photo");
    ASSERT_TRUE(waitForReport(-1, 0)) << camera.log().toStdString();
    // The first search leaves its result page and a copy of each of the three pages that match,
    // all carrying the number 1. Sorting by name makes the order comparable.
    EXPECT_EQ(files.entryList(QDir::Files, QDir::Name),
              (QStringList{"CameraOverview.1.$search.$tmp.htm", "CameraSettings.1.$search.$tmp.htm",
                           "Result.1.$search.$tmp.htm", "TakingPhotos.1.$search.$tmp.htm"}));
    EXPECT_EQ(suiteHost.reports.size(), 1) << "nothing is reported until back or forward becomes possible";

    // Going back reaches the start page, with nothing before it and the result ahead, hence (0,
    // -1). Going forward turns the two values round again.
    plugin->call("HelpBack");
    EXPECT_TRUE(waitForReport(0, -1));
    plugin->call("HelpForward");
    EXPECT_TRUE(waitForReport(-1, 0));

    plugin->call("SearchHelp", "zoom");
    // The second search takes the next number, and the first result stays beside it, so the page
    // that Back leads to still has its file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return files.exists("Result.2.$search.$tmp.htm"); }, 10000));
    EXPECT_TRUE(files.exists("Result.1.$search.$tmp.htm"));

    ASSERT_EQ(plugin->call("CloseHelp").type(), QDBusMessage::ReplyMessage);
    // Checked without polling: by the time CloseHelp has answered, the folder and its files must
    // already be gone.
    EXPECT_TRUE(searchFolders().isEmpty());
}

}  // namespace

#include "program_test.moc"
