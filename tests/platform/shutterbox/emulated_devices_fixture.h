// Tests of the engine against the software a real camera, microphone and GPS sit behind: the
// emulated USB camera (umockdev's testbed and the V4L2 emulation) with the sound card on the same
// USB device, and a private PulseAudio server with two sine sources, the camera's microphone and a
// desk microphone.
#pragma once

#include "tests/platform/shutterbox/engine_callbacks.h"
#include "tests/platform/shutterbox/engine_client.h"
#include "tests/support/devices/emulated_camera.h"
#include "tests/support/devices/frame_marks.h"
#include "tests/support/devices/pulse_server.h"
#include "tests/support/temp_home.h"

#include "platform/win/utf16.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace testsupport {

class EmulatedDevicesTest : public ::testing::Test {
protected:
    static constexpr int kCameraTone = 880;  // Hz, the camera's own microphone
    static constexpr int kDeskTone = 440;    // Hz, the desk microphone

    void SetUp() override
    {
        ASSERT_TRUE(EmulatedCamera::Available()) << "the test runs with the V4L2 emulation and umockdev preloaded";
        if (const QString missing = MissingProgram(PulseServer::Programs()); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed: no sound server to test with";
        camera = std::make_unique<EmulatedCamera>();
        ASSERT_TRUE(camera->isPlugged());
        pulse = std::make_unique<PulseServer>();
        ASSERT_TRUE(pulse->isReady()) << pulse->log().toStdString();
        ASSERT_GE(pulse->addSineSource(QStringLiteral("camera_mic"), QStringLiteral("QZ Test Camera Microphone"), kCameraTone,
                                       EmulatedCamera::soundCardPath()), 0);
        deskModule = pulse->addSineSource(QStringLiteral("desk_mic"), QStringLiteral("Desk Microphone"), kDeskTone);
        ASSERT_GE(deskModule, 0);
        ASSERT_TRUE(engine.loaded());
        window.installEventFilter(&notifications);
    }
    void TearDown() override
    {
        if (device) engine.destroy(shutterbox::kAnalogDeviceObject, device);
    }

    // Opens the emulated camera with the microphone of that description, or with its own.
    void open(const QString& microphone = {})
    {
        if (microphone.isEmpty()) {
            device = engine.openCamera(QLatin1String(EmulatedCamera::kCard), nullptr);
        } else {
            for (const shutterbox::AudioDeviceInfo& record : engine.microphones())
                if (win::FromUtf16(record.displayName) == microphone) device = engine.openCamera(QLatin1String(EmulatedCamera::kCard), &record);
        }
        ASSERT_NE(device, 0u);
        ASSERT_EQ(engine.send(device, shutterbox::cmd::kSetVideoWindow, reinterpret_cast<std::uintptr_t>(&window)), 0);
    }
    // Starts the stream at the size and rate given (0: the camera's best rate).
    void startStream(int width, int height, float rate = 0)
    {
        namespace cmd = shutterbox::cmd;
        ASSERT_EQ(engine.sendValues(device, cmd::kSetFrameSize, width, height), 0);
        ASSERT_EQ(engine.send(device, cmd::kSetFrameRate, At(rate)), 0);
        ASSERT_EQ(engine.sendValues(device, cmd::kStartPreviewGraph, 0, 1), 0);
    }
    // Waits until frames with two different numbers have arrived.
    bool framesAdvance()
    {
        int first = -1;
        return WaitFor([&] {
            const int now = FrameNumber(engine.grabFrame(device));
            if (first < 0) first = now;
            return first >= 0 && now >= 0 && now != first;
        });
    }
    // The events that the engine's notifications carried, handed back as the device layer does.
    std::vector<std::int32_t> deliveredEvents()
    {
        g_events.clear();
        for (const std::uintptr_t lParam : notifications.lParams)
            engine.send(device, shutterbox::cmd::kHandleNotification, lParam, device, reinterpret_cast<std::uintptr_t>(&CatchEvent));
        notifications.lParams.clear();
        return g_events;
    }

    std::unique_ptr<EmulatedCamera> camera;
    std::unique_ptr<PulseServer> pulse;
    int deskModule = -1;
    EngineClient engine{StagePath(QStringLiteral("lib"))};
    std::uintptr_t device = 0;
    NotificationCatcher notifications;
    QWidget window;
};

}  // namespace testsupport
