// The device layer with the real capture engine and its synthetic camera, the way the camera page
// goes: enumerate, open into a window, preview, grab a frame, ask for a still, save a photo, record,
// stop, close;
// and a recording that the program leaves without stopping it still plays.
#include "capture/device_manager.h"
#include "platform/win/dib.h"
#include "platform/win/utf16.h"
#include "tests/capture/fake_engine_fixture.h"
#include "tests/platform/shutterbox/media_probe.h"

#include <QImage>
#include <QTest>
#include <QTemporaryDir>
#include <QWidget>

#include <atomic>

using namespace shutterbox;

namespace {

std::atomic<int> g_stills{0};
std::atomic<bool> g_stillWasDib{false};

std::int32_t CountStill(const std::uint8_t* image, std::uint32_t length)
{
    g_stillWasDib = win::InspectPackedDib(image, length).has_value();
    ++g_stills;
    return 0;
}

}  // namespace

class RealEngineTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        capture::SetOutsideLibraryFolder(testsupport::StagePath("lib"));
        getCameraConf()->clear();
        window.resize(320, 240);
        window.show();
    }
    void TearDown() override { capture::SetOutsideLibraryFolder({}); }

    // The synthetic camera becomes the current device; its index.
    int ChooseSyntheticCamera(CDeviceManager& manager)
    {
        EXPECT_EQ(manager.EnumDevices(0), 1);
        QList<VideoDeviceInfo*> cameras;
        manager.GetVideoDeviceNames(cameras);
        for (const VideoDeviceInfo* camera : cameras)
            if (win::FromUtf16(camera->displayName) == QLatin1String("QZ Synthetic Camera"))
                CDeviceConfigInfoMgr().SetCurrentDevName(camera->displayName);
        return manager.GetCurrentDeviceIndex();
    }

    QTemporaryDir dir;
    QWidget window;
};

TEST_F(RealEngineTest, PreviewStillAndRecordingOfTheSyntheticCamera)
{
    CDeviceManager manager;
    const int camera = ChooseSyntheticCamera(manager);
    ASSERT_EQ(manager.OpenDevice(reinterpret_cast<WindowHandle>(&window), camera, 1), win::S_OK);
    ASSERT_TRUE(manager.SetStillImageCallback(camera, &CountStill));
    ASSERT_TRUE(manager.StartPreview(camera));

    // The first frame comes once the stream runs.
    void* frame = nullptr;
    std::uint32_t length = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.GrabFrame(camera, &frame, &length); }, 10000));
    EXPECT_TRUE(win::InspectPackedDib(frame, length));
    std::free(frame);

    // The widest format is above the preview limit: the camera delivers a still of its own.
    QSize widest;
    ASSERT_TRUE(manager.GetFormatSize(camera, manager.GetCurrentFormatIndex(camera), widest));
    ASSERT_GT(widest.width(), 1024);
    ASSERT_TRUE(manager.RequestStillImage(camera));
    QTRY_COMPARE_WITH_TIMEOUT(g_stills.load(), 1, 10000);
    EXPECT_TRUE(g_stillWasDib);

    // A photo of the preview frame, written by the library's picture helper at the photo size.
    const QString photo = dir.filePath("photo.jpg");
    ASSERT_EQ(manager.SaveSnapshot(camera, nullptr, 0, win::ToU16String(photo).c_str()), 1);
    QSize photoSize;
    manager.GetCaptureSize(camera, photoSize, false);
    EXPECT_EQ(QImage(photo).size(), photoSize);

    const QString path = dir.filePath("clip.mp4");
    ASSERT_TRUE(manager.StartRecord(camera, win::ToU16String(path).c_str()));
    EXPECT_TRUE(manager.IsRecording(camera));
    QTest::qWait(1500);
    std::uint32_t start = 0;
    std::uint32_t now = 0;
    ASSERT_TRUE(manager.GetRecordTime(camera, &start, &now));
    EXPECT_GE(now - start, 1400u);
    ASSERT_TRUE(manager.StopRecord(camera));
    EXPECT_FALSE(manager.IsRecording(camera));
    EXPECT_EQ(manager.CloseDevice(camera), 1);

    const testsupport::ProbedMedia clip = testsupport::Probe(path);
    ASSERT_TRUE(clip.readable);
    EXPECT_EQ(clip.videoCodec, "h264");
    EXPECT_GT(clip.duration, 1.0);
}

TEST_F(RealEngineTest, ARecordingLeftRunningWhenTheProgramEndsIsComplete)
{
    getCameraConf()->setValue("Record/Win7Type", kRecordAvi);
    const QString path = dir.filePath("left.avi");
    {
        CDeviceManager manager;
        const int camera = ChooseSyntheticCamera(manager);
        ASSERT_EQ(manager.OpenDevice(reinterpret_cast<WindowHandle>(&window), camera, 1), win::S_OK);
        ASSERT_TRUE(manager.StartPreview(camera));
        ASSERT_TRUE(manager.StartRecord(camera, win::ToU16String(path).c_str()));
        QTest::qWait(1500);
    }
    const testsupport::ProbedMedia clip = testsupport::Probe(path);
    ASSERT_TRUE(clip.readable);
    EXPECT_EQ(clip.videoCodec, "mpeg4");
    EXPECT_GT(clip.duration, 1.0);
    getCameraConf()->clear();
    getCameraConf()->sync();
}
