/*
 * Reads the camera's INI settings through typed keys, each with a name and a default of its own,
 * and checks when the default takes the place of the stored value. The cases go from no file at
 * all, through values that are missing or malformed, to a pipe or a folder lying where the file
 * should be.
 */
#include "capture/camera_conf.h"
#include "platform/modules/modules.h"
#include "tests/support/file_access.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

// This test program has no "Camera.conf" beside it.
TEST(CameraConf, EveryKeyHasItsDefaultWithoutAFile)
{
    QSettings* conf = getCameraConf();
    ASSERT_NE(conf, nullptr);
    // Later calls return the same object rather than opening the settings again.
    EXPECT_EQ(getCameraConf(), conf);
    EXPECT_EQ(conf->fileName(), modules::ProgramFolder() + "/Camera.conf");
    const struct {
        CameraConfKey key;
        unsigned expected;
    } cases[] = {
        {cameraconf::RecordType, 21},      {cameraconf::RecordWin7Type, 21},    {cameraconf::PreviewMaxWidth, 1024},
        {cameraconf::PreviewMaxHeight, 768}, {cameraconf::SupportGPS, 1},       {cameraconf::WebcamModuleExtract, 0},
        {cameraconf::LimitFreeSpace, 300}, {cameraconf::FATStopSize, 3800},     {cameraconf::VideoRender, 3},
        {cameraconf::PanZoomSupport, 1},   {cameraconf::TransitionSnapshot, 1}, {cameraconf::RecordMidWidth, 320},
    };
    for (const auto& c : cases) EXPECT_EQ(CameraConfValue(c.key), c.expected) << c.key.name;
}

TEST(CameraConf, ValuesThatAreNoUnsignedNumberGiveTheDefault)
{
    testsupport::TempHome home;
    const QString path = home.filePath("Camera.conf");
    // "12x" and "-1" are refused as a whole, so MidWidth becomes 320, not 12. A zero is a valid
    // value: GPS gives 0 although its default is 1.
    ASSERT_TRUE(testsupport::WriteFile(path, "[Record]\nType=10\nMidWidth=12x\nHighWidth=-1\nLimitFreeSpace= 50\n"
                                             "[Support]\nGPS=0\n"));
    const QSettings conf(path, QSettings::IniFormat);
    EXPECT_EQ(ReadCameraConf(conf, cameraconf::RecordType), 10u);
    EXPECT_EQ(ReadCameraConf(conf, cameraconf::SupportGPS), 0u);
    EXPECT_EQ(ReadCameraConf(conf, cameraconf::RecordMidWidth), 320u);
    EXPECT_EQ(ReadCameraConf(conf, cameraconf::RecordHighWidth), 640u);
    // The file has no such key, which gives the default just as a malformed value does.
    EXPECT_EQ(ReadCameraConf(conf, cameraconf::PreviewMaxHeight), 768u);
}

TEST(CameraConf, SomethingOtherThanAFileInItsPlaceGivesTheDefaults)
{
    testsupport::TempHome home;
    const QString path = home.filePath("Camera.conf");
    // Opening a pipe for reading normally blocks until someone opens it for writing, so code that
    // simply opened the path would hang here.
    const testsupport::Fifo fifo(path);
    ASSERT_TRUE(fifo.made());
    // The time limit turns such a hang into a failure instead of stalling the whole test run.
    EXPECT_TRUE(testsupport::FinishesWithin(5000, fifo, [&] {
        EXPECT_EQ(ReadCameraConf(*OpenCameraConf(path), cameraconf::WebcamModuleExtract), 0u);
        EXPECT_EQ(ReadCameraConf(*OpenCameraConf(path), cameraconf::RecordType), 21u);
    }));
    // The pipe must not have been removed or replaced by a settings file.
    EXPECT_TRUE(fifo.stillThere());

    // A folder exists under the name but cannot be read as a file.
    const QString folder = home.filePath("Folder.conf");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(ReadCameraConf(*OpenCameraConf(folder), cameraconf::PreviewMaxWidth), 1024u);
}
