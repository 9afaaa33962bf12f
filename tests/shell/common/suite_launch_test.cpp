/*
 * Checks how suite programs are located, started and found again among the running processes.
 * Expected paths are built from the parent of the program folder, so the cases do not depend on
 * where the tests are run. The launch cases rely on no sibling program being installed there,
 * which makes a process id of 0 the expected answer.
 */
#include "platform/modules/modules.h"
#include "shell/common/suite_folders.h"
#include "tests/support/temp_home.h"

#include <QFileInfo>

#include <gtest/gtest.h>

TEST(SuiteAppPath, SiblingsLieInTheirFoldersBesideTheProgramFolder)
{
    // For a folder path without a trailing slash, absolutePath() drops the last component, so
    // /opt/suite/Tests gives /opt/suite, and "/Video/QZVideo" is appended to that.
    const QString suite = QFileInfo(modules::ProgramFolder()).absolutePath();
    const struct {
        int id;
        const char* path;
        const char* file;
    } cases[] = {
        {SuiteVideo, "/Video/QZVideo", "QZVideo"},   {SuitePhoto, "/Photo/QZPhoto", "QZPhoto"},
        {SuiteMusic, "/Music/QZMusic", "QZMusic"},   {SuiteCamera, "/Camera/QZCamera", "QZCamera"},
        {SuiteMovie, "/Movie/QZMovie", "QZMovie"},   {SuiteHome, "/Home/Lumenhall", "Lumenhall"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QString path, file;
        EXPECT_TRUE(GetSuiteAppPath(c.id, &path, &file));
        EXPECT_EQ(path, suite + QLatin1String(c.path));
        EXPECT_EQ(file, QLatin1String(c.file));
    }
}

TEST(SuiteAppPath, UnknownIdsAndMissingOutputs)
{
    // A refused id must leave both outputs as they were, which the seed text makes visible.
    QString path = "kept", file = "kept";
    for (int id : {-1, 6}) {
        EXPECT_FALSE(GetSuiteAppPath(id, &path, &file));
        EXPECT_EQ(path, "kept");
        EXPECT_EQ(file, "kept");
    }
    // Either output may be null on its own, but with both null the call returns false even for a
    // known id.
    EXPECT_FALSE(GetSuiteAppPath(SuitePhoto, nullptr, nullptr));
    EXPECT_TRUE(GetSuiteAppPath(SuitePhoto, nullptr, &file));
    EXPECT_EQ(file, "QZPhoto");
}

TEST(SuiteLaunch, MissingSiblingsAndBadPathsGiveNoProcess)
{
    // Nothing of the suite is installed beside the test programs.
    EXPECT_EQ(LaunchSuiteApp(SuitePhoto, "/ViewPhotoRoll", true), 0);
    EXPECT_EQ(LaunchSuiteApp(7), 0);
    EXPECT_FALSE(IsMovieAppInstalled());
    EXPECT_EQ(LaunchProcess(QString(), QString(), false), 0);
    EXPECT_EQ(LaunchProcess("/nonexistent/program", "-x", false), 0);
}

TEST(SuiteLaunch, FindsRunningProcessesByProgramName)
{
    // Other cases of this test program may run at the same time, so any of them may be the first.
    const QString self = QFileInfo(QFile::symLinkTarget("/proc/self/exe")).fileName();
    // The upper-case argument shows that program names are compared without regard to case.
    const qint64 found = FindProcessId(self.toUpper());
    EXPECT_NE(found, 0);
    // The process found may be another test case that has ended since, so a vanished /proc entry
    // is accepted as well.
    EXPECT_TRUE(QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(found))).fileName() == self ||
                !QFileInfo::exists(QStringLiteral("/proc/%1").arg(found)));
    EXPECT_EQ(FindProcessId("no-such-program-anywhere"), 0);
    EXPECT_EQ(FindProcessId(QString()), 0);
}
