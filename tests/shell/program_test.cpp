// The camera program as a whole, started twice, and its help driven by a host, on a display of its own.
#include "camera_process.h"

#include "shell/plugin_ids.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using shell::kClassObjectInterface;
using shell::kClassObjectPath;
using shell::kPluginInterface;
using shell::kPluginServiceName;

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
    ASSERT_TRUE(first.waitForLog("page start event 1")) << first.log().toStdString();
    ASSERT_TRUE(WaitForService());

    for (const QStringList& arguments : {QStringList{"a", "b"}, QStringList{}}) {
        CameraProcess second;
        second.start(arguments);
        EXPECT_EQ(second.waitForExit(15000), 0) << second.log().toStdString();
        const QString handed = arguments.join('|');
        EXPECT_TRUE(second.log().contains(QString("handed \"%1\" to the running instance: true").arg(handed)))
            << second.log().toStdString();
        EXPECT_FALSE(second.log().contains("page created"));
        EXPECT_TRUE(first.waitForLog(QString("page received message \"%1\"").arg(handed)));
    }
}

TEST_F(SecondStartTest, TheRegisteredProgramIsStartedByTheBusWhenAHostAsksForTheClass)
{
    CameraProcess registration;
    registration.start({"-RegServerPerUser"});
    ASSERT_EQ(registration.waitForExit(10000), 0);

    // A session bus of this test's own, which reads the activation files of this test's home.
    QProcess daemon;
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, "activation-bus");
        ASSERT_TRUE(bus.isConnected());
        QDBusInterface factory(kPluginServiceName, kClassObjectPath, kClassObjectInterface, bus);
        factory.setTimeout(20000);
        const QDBusReply<QDBusObjectPath> path = factory.call("CreateInstance");
        ASSERT_TRUE(path.isValid()) << path.error().message().toStdString();
        QDBusInterface plugin(kPluginServiceName, path.value().path(), kPluginInterface, bus);
        EXPECT_EQ(QDBusReply<ushort>(plugin.call("GetInterfaceVersion")).value(), 1);
        plugin.call("Release");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !bus.interface()->isServiceRegistered(kPluginServiceName); }, 15000))
            << "the started program ends once its last object is gone";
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
    void SetHelpNavigation(short canGoBack, short canGoForward) { reports.append({canGoBack, canGoForward}); }
};

class HelpHostTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.registerObject("/SuiteHostApp", &suiteHost, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService("Lumenhall.SuiteHostApp"));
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
        QDBusConnection::sessionBus().unregisterService("Lumenhall.SuiteHostApp");
        QDBusConnection::sessionBus().unregisterObject("/SuiteHostApp");
    }
    QString temp() const { return home.filePath("tmp"); }
    QStringList searchFolders() const { return QDir(temp()).entryList({"qz-help-*"}, QDir::Dirs); }
    bool waitForReport(short back, short forward)
    {
        return QTest::qWaitFor([&] { return !suiteHost.reports.isEmpty() && suiteHost.reports.last() == qMakePair(back, forward); },
                               10000);
    }

    SuiteHost suiteHost;
    CameraProcess camera;
    std::unique_ptr<QDBusInterface> plugin;
};

TEST_F(HelpHostTest, HelpSearchesNavigatesReportsAndCleansUp)
{
    QWidget host;
    host.resize(500, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(plugin->call("SearchHelp", "photo").type(), QDBusMessage::ReplyMessage) << "no help yet: nothing";
    ASSERT_EQ(plugin->call("ShowHelp", qulonglong(host.winId())).type(), QDBusMessage::ReplyMessage);
    ASSERT_EQ(searchFolders().size(), 1);
    const QDir files(QDir(temp()).filePath(searchFolders().first()));

    plugin->call("SearchHelp", "photo");
    ASSERT_TRUE(waitForReport(-1, 0)) << camera.log().toStdString();
    EXPECT_EQ(files.entryList(QDir::Files, QDir::Name),
              (QStringList{"CameraOverview.1.$search.$tmp.htm", "Result.1.$search.$tmp.htm",
                           "TakingPhotos.1.$search.$tmp.htm"}));
    EXPECT_EQ(suiteHost.reports.size(), 1) << "nothing is reported until back or forward becomes possible";

    plugin->call("HelpBack");
    EXPECT_TRUE(waitForReport(0, -1));
    plugin->call("HelpForward");
    EXPECT_TRUE(waitForReport(-1, 0));

    plugin->call("SearchHelp", "zoom");
    EXPECT_TRUE(QTest::qWaitFor([&] { return files.exists("Result.2.$search.$tmp.htm"); }, 10000));
    EXPECT_TRUE(files.exists("Result.1.$search.$tmp.htm"));

    ASSERT_EQ(plugin->call("CloseHelp").type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(searchFolders().isEmpty());
}

}  // namespace

#include "program_test.moc"
