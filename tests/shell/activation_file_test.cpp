#include "shell/activation_file.h"

#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

using testsupport::TempHomeTest;

const QString kFileName = QStringLiteral("VezErudoz.QVXPlugIn.service");

QString UserFile(const testsupport::TempHome& home)
{
    return home.filePath(".local/share/dbus-1/services/") + kFileName;
}

QString MachineFile(const testsupport::TempHome& home)
{
    return home.filePath("system-data/dbus-1/services/") + kFileName;
}

// The words of the Exec line as a shell splits them, which is how the bus splits them too.
QStringList ExecWords(const QByteArray& fileText)
{
    const QByteArray line = fileText.mid(fileText.indexOf("Exec=") + 5).split('\n').first();
    QProcess sh;
    sh.start("sh", {"-c", "for word in " + QString::fromUtf8(line) + "; do printf '%s\\n' \"$word\"; done"});
    sh.waitForFinished();
    return QString::fromUtf8(sh.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST_F(TempHomeTest, PerUserRegistrationWritesOnlyTheUsersFile)
{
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
    QFile::setPermissions(services, QFile::ReadOwner | QFile::ExeOwner);
    if (QFile(services + "/probe").open(QIODevice::WriteOnly)) GTEST_SKIP() << "running with rights over every file";
    EXPECT_FALSE(shell::RegisterServer(false, "/opt/qz/bin/QZCamera"));
    QFile::setPermissions(services, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
