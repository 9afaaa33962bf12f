// This test program lies in a small suite installation of its own: it is the camera program in
// "Camera", with a "Camera.conf" that makes it stand alone, an update checker beside it, a photo
// program in "Photo" (both record how they were started), and string tables and help pages in French
// and English; the user prefers German, then French.
#include "capture/camera_conf.h"
#include "platform/modules/modules.h"
#include "shell/common/string_table.h"
#include "shell/common/suite_folders.h"
#include "shell/common/update_check.h"
#include "tests/support/temp_home.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The lines that a recording stand-in wrote, once there are `count` of them (or after 10 s).
QStringList recordedCalls(const QString& program, int count)
{
    const QString path = QDir::home().filePath(program + ".calls");
    QDeadlineTimer deadline(10000);
    QStringList lines;
    while (!deadline.hasExpired()) {
        lines = QString::fromUtf8(testsupport::ReadFile(path)).split('\n', Qt::SkipEmptyParts);
        if (lines.size() >= count) break;
        QThread::msleep(10);
    }
    return lines;
}

QString suiteFolder(const char* name)
{
    return QDir::cleanPath(modules::ProgramFolder() + "/../" + name);
}

}  // namespace

class SuiteInstallTest : public testsupport::TempHomeTest {};

TEST_F(SuiteInstallTest, StandAloneCameraKeepsItsOwnFoldersOutsideTheSuite)
{
    const QString local = home.filePath(".local/share/Olvenstad");
    EXPECT_EQ(GetCameraDataFolder(), local + "/QVXCamera");
    EXPECT_EQ(GetCommonDataFolder(), local + "/QVXCommon");
    EXPECT_EQ(GetPhotoDataFolder(), local + "/Lumenhall/QVXPhoto");
    EXPECT_EQ(GetVideoDataFolder(), local + "/Lumenhall/QVXVideo");
    EXPECT_TRUE(QFileInfo(local + "/QVXCamera").isDir());
}

TEST(SuiteInstall, SettingsComeFromTheFileBesideTheProgram)
{
    const struct {
        CameraConfKey key;
        unsigned expected;
    } cases[] = {
        {cameraconf::WebcamModuleExtract, 1}, {cameraconf::RecordType, 24},      {cameraconf::RecordWin7Type, 11},
        {cameraconf::MP4FileTime, 2},         {cameraconf::PreviewMaxWidth, 1920}, {cameraconf::SupportGPS, 0},
        {cameraconf::RecordMidWidth, 320},    {cameraconf::RecordHighWidth, 640},  {cameraconf::PreviewMaxHeight, 768},
    };
    for (const auto& c : cases) EXPECT_EQ(CameraConfValue(c.key), c.expected) << c.key.name;
}

TEST_F(SuiteInstallTest, LaunchesAnInstalledSiblingInItsFolderWithItsArguments)
{
    EXPECT_FALSE(IsMovieAppInstalled());
    EXPECT_EQ(LaunchSuiteApp(SuiteMovie, "/Play"), 0);
    EXPECT_NE(LaunchSuiteApp(SuitePhoto, "/ViewPhotoRoll", true), 0);
    EXPECT_NE(LaunchSuiteApp(SuitePhoto, "\"two words\" /x"), 0);
    QStringList calls = recordedCalls("QZPhoto", 2);
    calls.sort();  // the two starts may finish in any order
    const QString folder = suiteFolder("Photo");
    EXPECT_EQ(calls, QStringList({folder + "\t/ViewPhotoRoll", folder + "\ttwo words\t/x"}));
}

TEST(SuiteInstall, StringTableOfTheFirstPreferredLanguageThatIsInstalled)
{
    // The user prefers German, then French; only French and English are installed here.
    ASSERT_EQ(CStringTable::GetUILanguages(), QStringList({"de-DE", "de", "fr-FR", "fr", "en-US"}));
    EXPECT_TRUE(LoadStringTable("Camera.xml"));
    EXPECT_EQ(GetLocalLanguage(), "fr-FR");
    EXPECT_EQ(GetLocalString(2), QStringLiteral("Prêt"));
    EXPECT_TRUE(LoadStringTable("Other.xml"));  // the first table stays
    EXPECT_EQ(GetLocalString(1), "Appareil photo");
    FreeStringTable();
    EXPECT_EQ(GetLocalString(1), QString());
    EXPECT_TRUE(LoadStringTable("Missing.xml"));
    EXPECT_EQ(GetLocalLanguage(), QString());
    FreeStringTable();
}

TEST(SuiteInstall, HelpPagesFallBackThroughTheLanguages)
{
    const QString program = modules::ProgramFolder() + "/";
    const struct {
        const char* file;
        bool found;
        const char* language;
    } cases[] = {
        {"CameraOverview.html", true, "fr-FR"},
        {"Other.html", true, "en-US"},
        {"Missing.html", false, "en-US"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CStringTable table;
        QString path = "kept", folder, language = "kept";
        EXPECT_EQ(table.FindHelpFile(c.file, &path, nullptr, &folder, &language), c.found);
        // Without a hit the folder is that of the last language tried.
        EXPECT_EQ(folder, program + c.language + "/Help/");
        EXPECT_EQ(path, c.found ? folder + c.file : QString("kept"));
        EXPECT_EQ(language, c.found ? QString(c.language) : QString("kept"));
        EXPECT_EQ(table.language(), c.found ? QString(c.language) : QString());
    }
}

TEST_F(SuiteInstallTest, UpdateCheckerRunsOncePerDayOrWhenAsked)
{
    const QString program = modules::ProgramFolder();
    const QString iniPath = GetCommonDataFolder() + "/QVXCommon.ini";
    const auto storedDate = [&] { return QSettings(iniPath, QSettings::IniFormat).value("General/CheckUpdateDate"); };
    const QDate day(2026, 3, 14);

    CheckForUpdateDaily(false, day);  // first run of the suite: no settings file yet
    EXPECT_EQ(storedDate(), "2026-03-14");
    EXPECT_EQ(recordedCalls("uRenova", 1), QStringList({program + "\t-start"}));

    CheckForUpdateDaily(false, day);  // the same day: nothing
    CheckForUpdateDaily(true, day);   // asked for: runs again, without arguments
    EXPECT_EQ(recordedCalls("uRenova", 2), QStringList({program + "\t-start", program}));

    QSettings(iniPath, QSettings::IniFormat).setValue("General/CheckUpdateDate", "2026-03-15");
    CheckForUpdateDaily(false, day);  // a stored day ahead of the clock
    QSettings(iniPath, QSettings::IniFormat).setValue("General/CheckUpdateDate", "not a date");
    CheckForUpdateDaily(false, day);  // a stored value that is no date
    EXPECT_EQ(recordedCalls("uRenova", 4), QStringList({program + "\t-start", program, program + "\t-start",
                                                         program + "\t-start"}));
    EXPECT_EQ(storedDate(), "2026-03-14");
}
