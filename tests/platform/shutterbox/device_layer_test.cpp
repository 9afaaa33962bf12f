// The camera program's device layer on the real engine, with the synthetic camera: it is found and
// opened, its preview reaches a widget, a photo larger than the preview arrives through the
// still-image callback on an engine thread, every record type gives a file that ffprobe reads back,
// and an unplugged camera reaches the program's event callback.
#include "tests/platform/shutterbox/engine_callbacks.h"
#include "tests/platform/shutterbox/media_probe.h"

#include "capture/camera_conf.h"
#include "capture/device_manager.h"
#include "capture/outside_libraries.h"
#include "platform/shutterbox/api/shutterbox_message_event.h"
#include "platform/win/dib.h"
#include "platform/win/utf16.h"
#include "tests/support/temp_home.h"

#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>

using namespace testsupport;

namespace {

// Holds one window and one device manager per test. Tests go through openCamera, which builds the
// manager, and TearDown takes it apart again.
class DeviceLayerTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        // The library folder and the emptied conf are in place before openCamera creates a
        // manager, so no record type left by an earlier test carries over.
        capture::SetOutsideLibraryFolder(testsupport::StagePath(QStringLiteral("lib")));
        getCameraConf()->clear();
    }
    void TearDown() override
    {
        // The manager goes first, while the library folder is still set and the window it draws
        // into still exists. Only then is the conf emptied and synced.
        manager.reset();
        getCameraConf()->clear();
        getCameraConf()->sync();
        capture::SetOutsideLibraryFolder({});
    }
    // A device manager of the record type, with the synthetic camera opened into the window.
    int openCamera(int recordType)
    {
        // The type is stored before the manager is constructed. On a repeated call the new manager
        // is built before the assignment destroys the old one, so both exist for a moment; tests
        // that call this again close their device first. The result is the camera's index in the
        // list, or -1 if enumeration, the search or opening fails.
        getCameraConf()->setValue(QLatin1String(cameraconf::RecordWin7Type.name), recordType);
        manager = std::make_unique<CDeviceManager>();
        if (manager->EnumDevices(1) != 1) return -1;
        QList<shutterbox::VideoDeviceInfo*> cameras;
        manager->GetVideoDeviceNames(cameras);
        for (int i = 0; i < cameras.size(); ++i) {
            // The index is found by name, so the test does not depend on the synthetic camera's
            // place in the list.
            if (win::FromUtf16(cameras[i]->displayName) != QStringLiteral("QZ Synthetic Camera")) continue;
            if (manager->OpenDevice(reinterpret_cast<shutterbox::WindowHandle>(&window), i, 1) != win::S_OK) return -1;
            return i;
        }
        return -1;
    }

    // Declared before the manager, so it is destroyed after it: members go in reverse order, and
    // the manager was given this window's handle.
    QWidget window;
    std::unique_ptr<CDeviceManager> manager;
};

}  // namespace

TEST_F(DeviceLayerTest, PreviewReachesTheWindowAndAPhotoArrivesOnAnEngineThread)
{
    window.resize(320, 240);
    window.show();
    const int camera = openCamera(21);
    ASSERT_GE(camera, 0);
    ASSERT_TRUE(manager->StartPreview(camera));
    // Frames arrive some time after StartPreview returns, so the window is grabbed repeatedly. Two
    // separate points must both be lit, which a picture covering only part of the window could
    // fail.
    ASSERT_TRUE(WaitFor([&] {
        const QImage shown = window.grab().toImage();
        return !IsBlack(shown.pixel(160, 170)) && !IsBlack(shown.pixel(300, 200));
    }));

    // Emptied before the request, so that a photo caught earlier cannot pass for this one.
    g_still.clear();
    ASSERT_TRUE(manager->SetStillImageCallback(camera, &CatchStill));
    ASSERT_TRUE(manager->RequestStillImage(camera));  // the widest format is larger than the preview
    ExpectLargePhotoFromAnEngineThread();
}

TEST_F(DeviceLayerTest, EveryRecordTypeGivesAFileThatPlays)
{
    const struct {
        int type;
        const char* extension;
        const char* format;
        const char* video;
        const char* audio;
    } cases[] = {{21, "mp4", "mp4", "h264", "aac"}, {10, "mpg", "mpeg", "mpeg2video", "mp2"}, {2, "avi", "avi", "mpeg4", "mp3"},
                 {11, "wmv", "asf", "wmv2", "wmav2"}, {24, "wmv", "asf", "wmv2", "wmav2"}, {5, "wmv", "asf", "wmv2", "wmav2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Each round gets a new manager, since the record type is handed over through the conf
        // when one is created.
        const int camera = openCamera(c.type);
        ASSERT_GE(camera, 0);
        ASSERT_TRUE(manager->StartPreview(camera));
        const std::u16string path = win::ToU16String(home.filePath(QStringLiteral("take%1.%2").arg(c.type).arg(QLatin1String(c.extension))));
        QElapsedTimer timer;
        ASSERT_TRUE(manager->StartRecord(camera, path.c_str()));
        // Started once StartRecord has returned, so the time taken to set up the recording is not
        // counted in the expected length.
        timer.start();
        // qWait keeps the event loop running for the two seconds, where a plain sleep would hold
        // up events for this thread.
        QTest::qWait(2000);
        EXPECT_TRUE(manager->IsRecording(camera));
        // The name and the elapsed time are both taken while the recording still runs; the file is
        // probed only after StopRecord.
        const QString file = manager->GetRecordFileName(camera);
        const double seconds = timer.elapsed() / 1000.0;
        ASSERT_TRUE(manager->StopRecord(camera));
        EXPECT_TRUE(file.endsWith(QLatin1String(c.extension)));
        const ProbedMedia media = Probe(file);
        ASSERT_TRUE(media.readable) << file.toStdString();
        // ffprobe can report a list of names for one container, such as mov,mp4,m4a, so the
        // expected name is searched for within it.
        EXPECT_TRUE(media.formatName.contains(QLatin1String(c.format))) << media.formatName.toStdString();
        EXPECT_EQ(media.videoCodec, QLatin1String(c.video));
        EXPECT_EQ(media.audioCodec, QLatin1String(c.audio));
        EXPECT_EQ(QSize(media.width, media.height), QSize(640, 480));  // the record size of quality 0
        // With 2.0 seconds elapsed, any length from 1.0 to 3.0 passes.
        EXPECT_NEAR(media.duration, seconds, 1.0);
        manager->CloseDevice(camera);
    }
}

TEST_F(DeviceLayerTest, UnpluggedCameraReachesTheEventCallback)
{
    // Stands in for the program's window procedure: it hands the engine's notifications to the
    // manager, which calls CatchEvent. Returning false lets every event continue to the window.
    struct Router : QObject {
        CDeviceManager* manager = nullptr;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Type(shutterbox::kNotifyMessage))
                manager->ForwardWindowMessage(static_cast<ShutterboxMessageEvent*>(event)->lParam, &CatchEvent);
            return false;
        }
    } router;
    window.installEventFilter(&router);
    // Set only around openCamera, so the camera opened again at the end of the test does not get
    // this setting.
    qputenv("QZ_SYNTHETIC_CAMERA_LOSS_AFTER", "15");
    const int camera = openCamera(21);
    qunsetenv("QZ_SYNTHETIC_CAMERA_LOSS_AFTER");
    ASSERT_GE(camera, 0);
    // The manager exists only after openCamera, and the filter dereferences this pointer, so it
    // must be set before the preview starts and a notification can come.
    router.manager = manager.get();
    g_events.clear();
    ASSERT_TRUE(manager->StartPreview(camera));
    ASSERT_TRUE(WaitFor([] { return !g_events.empty(); }));
    // Comparing the whole vector also fails if the loss has been reported twice by then or
    // together with another event.
    EXPECT_EQ(g_events, std::vector<std::int32_t>{shutterbox::kEventDeviceLost});
    manager->CloseDevice(camera);
    // Enumerating again finds the camera, and it opens and runs again.
    const int again = openCamera(21);
    ASSERT_GE(again, 0);
    EXPECT_TRUE(manager->StartPreview(again));
}
