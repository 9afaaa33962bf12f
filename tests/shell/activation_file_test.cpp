/*
 * Registers the program with D-Bus by writing a service file, and checks the result at three
 * levels: where the file lies, how its Exec line splits into words, and whether a real bus daemon
 * can start the program from it. Each test runs in a temporary home, where the user's file and the
 * machine's file have separate folders, so that a registration of one kind can be shown to leave
 * the other alone. Removal is tested after a registration and once more with nothing left to
 * remove.
 */
#include "shell/activation_file.h"

#include "tests/support/temp_home.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using testsupport::TempHomeTest;

// The bus name followed by ".service". The same bus name stands in the file's Name line and in the
// calls to the daemon below.
const QString kFileName = QStringLiteral("VezErudoz.QVXPlugIn.service");

QString UserFile(const testsupport::TempHome& home)
{
    return home.filePath(".local/share/dbus-1/services/") + kFileName;
}

QString MachineFile(const testsupport::TempHome& home)
{
    return home.filePath("system-data/dbus-1/services/") + kFileName;
}

// The words of the Exec line as a shell splits them, which is how the bus splits them too, once it
// has read the key file's escapes.
QStringList ExecWords(const QByteArray& fileText)
{
    // The 5 skips "Exec=" itself. The key file writes a backslash as two, so that layer is undone
    // first and the shell sees the line as the bus does after reading the file.
    const QByteArray line =
        fileText.mid(fileText.indexOf("Exec=") + 5).split('\n').first().replace("\\\\", "\\");
    QProcess sh;
    // The line goes into the loop unquoted so that the shell applies its quoting rules, and each
    // resulting word is printed on a line of its own. An empty word would be lost when the output
    // is split.
    sh.start("sh", {"-c", "for word in " + QString::fromUtf8(line) + "; do printf '%s\\n' \"$word\"; done"});
    sh.waitForFinished();
    return QString::fromUtf8(sh.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST_F(TempHomeTest, PerUserRegistrationWritesOnlyTheUsersFile)
{
    // Blanks, single quotes and a literal "$HOME": a line quoted wrongly would split into more
    // words or have the variable replaced.
    const QString program = home.filePath("odd 'name' $HOME/QZCamera");
    ASSERT_TRUE(shell::RegisterServer(true, program));
    EXPECT_FALSE(QFile::exists(MachineFile(home)));
    const QByteArray text = testsupport::ReadFile(UserFile(home));
    EXPECT_TRUE(text.startsWith("[D-BUS Service]\nName=VezErudoz.QVXPlugIn\n")) << text.constData();
    EXPECT_EQ(ExecWords(text), (QStringList{program, "-Embedding"}));

    ASSERT_TRUE(shell::UnregisterServer(true));
    EXPECT_FALSE(QFile::exists(UserFile(home)));
    EXPECT_TRUE(shell::UnregisterServer(true)) << "nothing to remove is no failure";
}

// The bus itself reads the file and starts the program: a path with quotes, blanks, a backslash and
// a dollar sign still names it.
TEST_F(TempHomeTest, TheBusStartsTheRegisteredProgramWhateverItsPathHolds)
{
    const QString program = home.filePath("it's \"odd\" \\ $HOME/start'me");
    const QString record = home.filePath("started.txt");
    // The script records its own path and then its arguments, one per line, in the file that
    // RECORD names.
    ASSERT_TRUE(testsupport::WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$RECORD\"\n"));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(shell::RegisterServer(true, program));

    QProcess daemon;
    // The daemon hands its environment on to the programs it starts, which is how RECORD reaches
    // the script.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("RECORD", record);
    daemon.setProcessEnvironment(environment);
    // Without forking the daemon stays the child of this QProcess, so terminate() reaches it. The
    // address goes to standard output, descriptor 1, and its arrival shows that the daemon is
    // ready.
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, "activation-check");
        const QDBusReply<QStringList> activatable = bus.interface()->call("ListActivatableNames");
        EXPECT_TRUE(activatable.value().contains("VezErudoz.QVXPlugIn")) << "the bus took the file";
        // The reply is not looked at, since the recorded file is the evidence. The flags are
        // written as 0u because the bus method takes an unsigned number.
        bus.interface()->call("StartServiceByName", "VezErudoz.QVXPlugIn", 0u);  // the stand-in ends at once
    }
    // A connection closes only when no QDBusConnection object refers to it any more, so the block
    // above ends the life of "bus" first.
    QDBusConnection::disconnectFromBus("activation-check");
    daemon.terminate();
    daemon.waitForFinished(5000);
    EXPECT_EQ(testsupport::ReadFile(record), (program + "\n-Embedding\n").toUtf8());
}

TEST_F(TempHomeTest, MachineRegistrationGoesToTheSystemDataFolder)
{
    ASSERT_TRUE(shell::RegisterServer(false, "/opt/qz/bin/QZCamera"));
    EXPECT_TRUE(QFile::exists(MachineFile(home)));
    EXPECT_FALSE(QFile::exists(UserFile(home)));
    ASSERT_TRUE(shell::UnregisterServer(false));
    EXPECT_FALSE(QFile::exists(MachineFile(home)));
}

TEST_F(TempHomeTest, UnwritableFolderFailsTheRegistration)
{
    const QString services = home.filePath("system-data/dbus-1/services");
    ASSERT_TRUE(QDir().mkpath(services));
    // Without write permission no file can be created in the folder. A superuser is not bound by
    // that, so the probe below skips the test if it can still create one.
    QFile::setPermissions(services, QFile::ReadOwner | QFile::ExeOwner);
    if (QFile(services + "/probe").open(QIODevice::WriteOnly)) GTEST_SKIP() << "running with rights over every file";
    EXPECT_FALSE(shell::RegisterServer(false, "/opt/qz/bin/QZCamera"));
    QFile::setPermissions(services, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
