// A test that drives the staged engine: the synthetic camera opened, callbacks caught, and waiting
// for what the engine does on its own threads.
#pragma once

#include "tests/platform/shutterbox/engine_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// Runs the event loop until `done` says so; false when `timeoutMs` passed first.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QTest::qWait(10);
    }
    return true;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.loaded()); }
    void TearDown() override
    {
        if (device) engine.destroy(shutterbox::kAnalogDeviceObject, device);
    }
    // Opens the synthetic camera and starts its stream at the size asked for.
    void openAndStart(int width = 640, int height = 480)
    {
        device = engine.openSyntheticCamera();
        ASSERT_NE(device, 0u);
        ASSERT_EQ(engine.sendValues(device, shutterbox::cmd::kSetFrameSize, width, height), 0);
        ASSERT_EQ(engine.sendValues(device, shutterbox::cmd::kStartPreviewGraph, 0, 1), 0);
    }

    EngineClient engine;
    std::uintptr_t device = 0;
};

}  // namespace testsupport
