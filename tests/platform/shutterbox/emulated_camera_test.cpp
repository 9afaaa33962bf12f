// The engine's V4L2, PulseAudio and udev code against an emulated USB camera with its microphone:
// enumeration, every format's preview, a still at the largest size, and unplugging and plugging
// the camera back.
#include "tests/platform/shutterbox/emulated_devices_fixture.h"

#include "platform/win/dib.h"

#include <QSet>

using namespace testsupport;
namespace cmd = shutterbox::cmd;

TEST_F(EmulatedDevicesTest, EnumerationListsTheCameraByItsCardNameAndTheMicrophonesWithoutMonitors)
{
    const auto cameras = engine.cameras();
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(win::FromUtf16(cameras[0].displayName), QLatin1String(EmulatedCamera::kCard));
    EXPECT_EQ(win::FromUtf16(cameras[0].secondName), QStringLiteral("%1 %2").arg(QLatin1String(EmulatedCamera::kBus), QLatin1String(EmulatedCamera::kNode)));
    EXPECT_NE(cameras[0].hasOwnAudio, 0u) << "the sound card on the camera's USB device";

    QStringList microphones;
    for (const auto& record : engine.microphones()) microphones << win::FromUtf16(record.displayName);
    EXPECT_EQ(microphones, (QStringList{QStringLiteral("QZ Test Camera Microphone"), QStringLiteral("Desk Microphone")}));

    open();
    QList<QSize> sizes;
    const std::int32_t count = engine.read(device, cmd::kFormatCount);
    for (std::int32_t k = 0; k < count; ++k) {
        std::int32_t size[2] = {};
        ASSERT_EQ(engine.send(device, cmd::kFormatSize, At(k), At(size)), 0);
        sizes << QSize(size[0], size[1]);
    }
    EXPECT_EQ(sizes, (QList<QSize>{{320, 240}, {640, 480}, {1280, 720}}));
}

TEST_F(EmulatedDevicesTest, PreviewOfEachFormatReachesTheWindow)
{
    // The camera offers YUYV and MJPEG at every size; the rate asked for decides between them.
    const struct {
        int width, height;
        float askedRate;
        FrameFormat format;
        float rate;
    } cases[] = {{320, 240, 0, FrameFormat::Yuyv, 30}, {640, 480, 0, FrameFormat::Mjpeg, 30}, {640, 480, 15, FrameFormat::Yuyv, 15},
                 {1280, 720, 0, FrameFormat::Mjpeg, 30}, {1280, 720, 10, FrameFormat::Yuyv, 10}};
    open();
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.askedRate);
        window.resize(c.width / 2, c.height / 2);
        startStream(c.width, c.height, c.askedRate);
        std::int32_t w = 0, h = 0;
        engine.send(device, cmd::kVideoSize, At(w), At(h));
        EXPECT_EQ(QSize(w, h), QSize(c.width, c.height));
        float rate = 0;
        engine.send(device, cmd::kGetFrameRate, At(rate));
        EXPECT_EQ(rate, c.rate);
        // The window shows the camera's frames, one after another, in the format chosen.
        QSet<int> shown;
        const bool advanced = WaitFor([&] {
            const QImage picture = window.grab().toImage();
            if (FrameFormatOf(picture) == c.format && FrameNumber(picture) >= 0) shown.insert(FrameNumber(picture));
            return shown.size() >= 2;
        });
        EXPECT_TRUE(advanced) << "frames seen: " << shown.size();
        ASSERT_EQ(engine.sendValues(device, cmd::kStopPreviewGraph, 1), 0);
    }
}

TEST_F(EmulatedDevicesTest, StillAtTheLargestSizeIsTheFirstSettledFrameAndThePreviewSizeComesBack)
{
    open();
    startStream(640, 480);
    ASSERT_TRUE(framesAdvance());
    ASSERT_EQ(engine.send(device, cmd::kSetStillImageCallback, reinterpret_cast<std::uintptr_t>(&CatchStill)), 0);
    g_still.clear();
    ASSERT_EQ(engine.send(device, cmd::kRequestStillImage), 0);
    const QByteArray photo = g_still.wait(10);
    EXPECT_NE(g_still.thread, std::this_thread::get_id());
    const QImage still = win::DibToImage(photo.constData(), std::uint32_t(photo.size()));
    ASSERT_EQ(still.size(), QSize(1280, 720));
    // The camera starts counting again at the switch; the three frames it needs to settle are dropped.
    EXPECT_EQ(FrameNumber(still), 3);
    EXPECT_EQ(FrameFormatOf(still), FrameFormat::Mjpeg);

    std::int32_t w = 0, h = 0;
    engine.send(device, cmd::kVideoSize, At(w), At(h));
    EXPECT_EQ(QSize(w, h), QSize(640, 480));
    ASSERT_TRUE(WaitFor([&] { return engine.grabFrame(device).size() == QSize(640, 480); }));
    EXPECT_TRUE(framesAdvance());
}

TEST_F(EmulatedDevicesTest, UnpluggingDuringThePreviewIsReportedAndThePluggedCameraComesBack)
{
    // udev's report alone, the node failing alone, and both as when the cable is pulled: each is
    // reported once as a lost device.
    for (const auto how : {EmulatedCamera::Unplug::EventOnly, EmulatedCamera::Unplug::NodeOnly, EmulatedCamera::Unplug::EventAndNode}) {
        SCOPED_TRACE(int(how));
        camera->plug();
        open();
        startStream(320, 240);
        ASSERT_TRUE(framesAdvance());
        camera->unplug(how);
        ASSERT_TRUE(WaitFor([&] { return !notifications.lParams.empty(); }));
        QTest::qWait(200);  // nothing more comes
        EXPECT_EQ(deliveredEvents(), std::vector<std::int32_t>{shutterbox::kEventDeviceLost});
        EXPECT_EQ(engine.read(device, cmd::kGraphRunning), 0);
        EXPECT_NE(engine.sendValues(device, cmd::kStartPreviewGraph, 0, 1), 0);
        engine.destroy(shutterbox::kAnalogDeviceObject, device);
        device = 0;
        if (camera->isPlugged()) continue;
        EXPECT_TRUE(engine.cameras().empty());
        // Plugged in again ("add" uevents), it is offered, opens and streams.
        camera->plug();
        ASSERT_EQ(engine.cameras().size(), 1u);
    }
    open();
    startStream(320, 240);
    EXPECT_TRUE(framesAdvance());
}
