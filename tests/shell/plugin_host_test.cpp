// A host suite in miniature drives the camera program over the session bus, on a display of its own.
#include "camera_process.h"

#include "shell/plugin_ids.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QImage>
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

// The first test's bounds are built from this: after the last release the program may end no
// sooner than 4800 ms (5000 - 200) and no later than 9000 ms (5000 + 1000 + 3000).
constexpr int kIdleMs = 5000;

// A VARIANT_BOOL as the bus carries it (a 16-bit integer); a plain QVariant(short) would become an int.
QVariant VariantBool(short value)
{
    return QVariant::fromValue<short>(value);
}
constexpr int kPauseMs = 1000;

// What the X server knows of a window. The defaults, no parent and an invalid size, match no
// window the tests expect, so a check on a window that is gone fails or goes on polling.
struct XWindowState {
    xcb_window_t parent = 0;
    QSize size;
};

// Asks the X server itself, because the view belongs to another process and this one has no widget
// for it. A reply is null when the window does not exist; otherwise xcb has allocated it with
// malloc, hence the std::free deleters.
XWindowState QueryWindow(WId window)
{
    xcb_connection_t* c = QX11Info::connection();
    XWindowState state;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, xcb_window_t(window)), nullptr), &std::free);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(window)), nullptr), &std::free);
    if (tree) state.parent = tree->parent;
    if (geometry) state.size = QSize(geometry->width, geometry->height);
    return state;
}

class PluginHostTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        // The process needs time to claim its name on the bus, and a call made earlier would find
        // no service, so a test body begins only once the name is registered.
        camera.start({"-Embedding"});
        ASSERT_TRUE(QTest::qWaitFor([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                                    kPluginServiceName); },
                                    15000))
            << camera.log().toStdString();
    }

    // A plug-in object created through `bus`.
    static std::unique_ptr<QDBusInterface> CreateObject(const QDBusConnection& bus)
    {
        // The object belongs to the connection that asked for it, so the factory call and the
        // returned interface must both go through `bus`. A failed call gives null, which the tests
        // assert against.
        QDBusInterface factory(kPluginServiceName, kClassObjectPath, kClassObjectInterface, bus);
        const QDBusReply<QDBusObjectPath> path = factory.call("CreateInstance");
        if (!path.isValid()) return nullptr;
        return std::make_unique<QDBusInterface>(kPluginServiceName, path.value().path(), kPluginInterface, bus);
    }

    // Milliseconds from now until the camera program has ended.
    qint64 timeToExit()
    {
        // The wait may last 20 seconds, well past the callers' upper bound of 9, so a program that
        // ends late still yields a measured time.
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(camera.waitForExit(4 * kIdleMs), 0) << camera.log().toStdString();
        return clock.elapsed();
    }

    CameraProcess camera;
};

// Walks one view through its whole life: no window, embedded in a host, resized, moved to a second
// host, pictured, destroyed. The steps build on each other: the start events are numbered per
// page, and `view` must stay the same window throughout.
TEST_F(PluginHostTest, HostEmbedsTheViewPicturesItAndTheProgramEndsAfterTheRelease)
{
    auto plugin = CreateObject(QDBusConnection::sessionBus());
    ASSERT_TRUE(plugin);
    EXPECT_EQ(QDBusReply<ushort>(plugin->call("GetInterfaceVersion")).value(), 1);
    EXPECT_EQ(QDBusReply<qulonglong>(plugin->call("GetViewWindow")).value(), 0u);
    EXPECT_TRUE(QDBusReply<QByteArray>(plugin->call("RenderViewToBytes", VariantBool(1), 64, 48)).value().isEmpty())
        << "create 1 is not VARIANT_TRUE: no page, nothing written";

    QWidget host;
    host.resize(900, 600);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Set before there is a page; the page picks the value up when it is created and logs it
    // below.
    ASSERT_TRUE(plugin->call("SetHostParam", 7).type() != QDBusMessage::ErrorMessage);
    ASSERT_EQ(plugin->call("CreateView", qulonglong(host.winId())).type(), QDBusMessage::ReplyMessage);
    const WId view = QDBusReply<qulonglong>(plugin->call("GetViewWindow")).value();
    ASSERT_NE(view, 0u);
    // The resizing happens in another process and may lag behind the reply, so sizes are polled
    // rather than read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QueryWindow(view).size == QSize(900, 600); }, 5000));
    EXPECT_EQ(QueryWindow(view).parent, xcb_window_t(host.winId()));
    EXPECT_TRUE(camera.waitForLog("page created: host value 7"));
    EXPECT_TRUE(camera.waitForLog("page start event 1"));

    plugin->call("ResizeView", 5, 5, 800, 500);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QueryWindow(view).size == QSize(800, 500); }, 5000));

    // A second host window: the same page moves into it, fitted to it, and starts again.
    QWidget secondHost;
    secondHost.resize(700, 450);
    secondHost.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&secondHost));
    ASSERT_EQ(plugin->call("CreateViewEx", qulonglong(secondHost.winId()), 1, 2, 3, 4).type(),
              QDBusMessage::ReplyMessage);
    // The same id as before shows that the page was moved and not built anew. The values 1, 2, 3,
    // 4 passed above do not decide its size, which becomes the full 700x450 of the new host.
    EXPECT_EQ(QDBusReply<qulonglong>(plugin->call("GetViewWindow")).value(), view);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QueryWindow(view).parent == xcb_window_t(secondHost.winId()); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QueryWindow(view).size == QSize(700, 450); }, 5000));
    EXPECT_TRUE(camera.waitForLog("page start event 2"));

    // The picture takes the asked size, 320x240, although the view itself is 700x450 at this
    // moment.
    const QByteArray jpeg = QDBusReply<QByteArray>(plugin->call("RenderViewToBytes", VariantBool(-1), 320, 240)).value();
    const QImage picture = QImage::fromData(jpeg, "JPG");
    EXPECT_EQ(picture.size(), QSize(320, 240));

    plugin->call("DestroyView");
    EXPECT_EQ(QDBusReply<qulonglong>(plugin->call("GetViewWindow")).value(), 0u);
    EXPECT_EQ(QDBusReply<uint>(plugin->call("Release")).value(), 0u);
    // This clock starts only after Release has answered, a little later than the program began to
    // idle, so the lower bound allows 200 ms.
    const qint64 elapsed = timeToExit();
    EXPECT_GE(elapsed, kIdleMs - 200);
    EXPECT_LE(elapsed, kIdleMs + kPauseMs + 3000);
}

TEST_F(PluginHostTest, BadHostValuesAreRefused)
{
    auto plugin = CreateObject(QDBusConnection::sessionBus());
    ASSERT_TRUE(plugin);
    // The last two pairs keep both sides within 16384 but have too many pixels: 4097 x 4096 =
    // 16781312 and 16384 x 1025 = 16793600, both above 4096 x 4096 = 16777216. A check of the
    // sides alone would let them through.
    for (const auto& [width, height] : {std::pair{0, 48}, {64, -1}, {16385, 10}, {10, 16385}, {4097, 4096}, {16384, 1025}}) {
        const QDBusMessage answer = plugin->call("RenderViewToBytes", VariantBool(-1), width, height);
        EXPECT_EQ(answer.errorName().toStdString(), "org.freedesktop.DBus.Error.InvalidArgs")
            << width << "x" << height << ": " << answer.errorMessage().toStdString();
    }
    EXPECT_EQ(plugin->call("CreateView", qulonglong(0x1ffffff0)).type(), QDBusMessage::ErrorMessage)
        << "a window that does not exist cannot hold the page";
    EXPECT_EQ(plugin->call("ShowHelp", qulonglong(0)).type(), QDBusMessage::ErrorMessage);
}

TEST_F(PluginHostTest, AViewGoesNeitherIntoItselfNorIntoAnotherClientsView)
{
    auto plugin = CreateObject(QDBusConnection::sessionBus());
    ASSERT_TRUE(plugin);
    QWidget host;
    host.resize(400, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_EQ(plugin->call("CreateView", qulonglong(host.winId())).type(), QDBusMessage::ReplyMessage);
    const qulonglong view = QDBusReply<qulonglong>(plugin->call("GetViewWindow")).value();
    ASSERT_NE(view, 0u);

    // The view's own window exists, so a check for existence alone would accept it; a window put
    // into itself would have no place in the window tree.
    EXPECT_EQ(plugin->call("CreateView", view).type(), QDBusMessage::ErrorMessage);
    // A separately named connection has its own unique name on the bus, so the program sees a
    // second client although it is the same process.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other-host");
    {
        auto foreign = CreateObject(other);
        ASSERT_TRUE(foreign);
        EXPECT_EQ(foreign->call("CreateView", view).type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(foreign->call("ShowHelp", view).type(), QDBusMessage::ErrorMessage);
    }
    QDBusConnection::disconnectFromBus("other-host");
    EXPECT_EQ(QDBusReply<qulonglong>(plugin->call("GetViewWindow")).value(), view);
    EXPECT_EQ(QueryWindow(view).parent, xcb_window_t(host.winId())) << "the view stays where it was";
}

TEST_F(PluginHostTest, AHostWindowThatIsDestroyedTakesTheViewAlong)
{
    auto plugin = CreateObject(QDBusConnection::sessionBus());
    ASSERT_TRUE(plugin);
    auto host = std::make_unique<QWidget>();
    host->resize(640, 480);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    ASSERT_EQ(plugin->call("CreateView", qulonglong(host->winId())).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(camera.waitForLog("page start event 1"));

    // Destroying the host's window destroys its child windows on the X server too, including the
    // view that belongs to the camera program. The page must then go without any call from the
    // host.
    host.reset();
    ASSERT_TRUE(camera.waitForLog("the host's window of the view is gone")) << camera.log().toStdString();
    ASSERT_TRUE(camera.waitForLog("page deleted"));
    EXPECT_EQ(QDBusReply<qulonglong>(plugin->call("GetViewWindow")).value(), 0u);
    // With 0 no new page is asked for, so the empty answer shows that the old one is no longer
    // there to be pictured.
    EXPECT_TRUE(QDBusReply<QByteArray>(plugin->call("RenderViewToBytes", VariantBool(0), 64, 48)).value().isEmpty());
    // A few errors come back from the requests that took the view down; a page drawing on into the
    // window that is gone would bring dozens a second.
    const int errors = camera.log().count("XCB error");
    // Passing takes the full 2 seconds; the wait ends early only when more than ten further errors
    // have appeared.
    EXPECT_FALSE(QTest::qWaitFor([&] { return camera.log().count("XCB error") > errors + 10; }, 2000))
        << "nothing more is drawn into the window that is gone";

    QWidget fresh;
    fresh.resize(800, 500);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    ASSERT_EQ(plugin->call("CreateView", qulonglong(fresh.winId())).type(), QDBusMessage::ReplyMessage);
    const qulonglong view = QDBusReply<qulonglong>(plugin->call("GetViewWindow")).value();
    ASSERT_NE(view, 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QueryWindow(view).size == QSize(800, 500); }, 5000));
    EXPECT_EQ(QueryWindow(view).parent, xcb_window_t(fresh.winId()));
    // The log keeps the lines of both pages. A new page counts its start events from 1 again, so
    // the second "event 1" tells it from an old page moved over, which would log event 2.
    EXPECT_TRUE(QTest::qWaitFor([&] { return camera.log().count("page start event 1") == 2; }, 5000))
        << "a new page starts in it";
}

TEST_F(PluginHostTest, ObjectsAnswerOnlyTheClientThatHoldsThem)
{
    auto mine = CreateObject(QDBusConnection::sessionBus());
    ASSERT_TRUE(mine);
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other-client");
    // Knowing the path is not enough: this client addresses the very object that `mine` holds and
    // must still be refused.
    QDBusInterface foreign(kPluginServiceName, mine->path(), kPluginInterface, other);
    for (const char* method : {"GetInterfaceVersion", "Release", "AddRef"})
        EXPECT_EQ(foreign.call(method).errorName().toStdString(), "org.freedesktop.DBus.Error.AccessDenied") << method;
    // The object starts with one reference from CreateInstance. Reaching 2 here shows that the
    // refused Release and AddRef left the count alone.
    EXPECT_EQ(QDBusReply<uint>(mine->call("AddRef")).value(), 2u);
    EXPECT_EQ(QDBusReply<uint>(mine->call("Release")).value(), 1u);
    QDBusConnection::disconnectFromBus("other-client");
}

TEST_F(PluginHostTest, AHostThatLeavesTheBusReleasesWhatItHeld)
{
    {
        // The block matters: a connection is closed only when the last QDBusConnection referring
        // to it is gone, so `dying` and the interfaces using it must be destroyed before
        // disconnectFromBus can take the client off the bus.
        QDBusConnection dying = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "dying-host");
        // The interface is dropped at once, but that sends no Release; the program still counts
        // the object as held by this client.
        ASSERT_TRUE(CreateObject(dying));
        QDBusInterface factory(kPluginServiceName, kClassObjectPath, kClassObjectInterface, dying);
        // The server lock is left in place as well. If it outlived its client, the program would
        // never become idle and the exit below would not come.
        ASSERT_EQ(factory.call("LockServer", true).type(), QDBusMessage::ReplyMessage);
    }
    QDBusConnection::disconnectFromBus("dying-host");
    EXPECT_TRUE(camera.waitForLog("releasing 1 objects"));
    const qint64 elapsed = timeToExit();
    EXPECT_LE(elapsed, kIdleMs + kPauseMs + 3000);
}

}  // namespace
