// This test program lies in a small suite installation of its own: it is the camera program in
// "Camera", with a "Camera.conf" that makes it stand alone and a photo program beside it in "Photo"
// that records how it was started.
#include "capture/camera_conf.h"
#include "platform/modules/modules.h"
#include "shell/common/suite_folders.h"
#include "tests/support/temp_home.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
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
