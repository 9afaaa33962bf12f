// A test that drives the staged engine: the synthetic camera opened, callbacks caught, and waiting
// for what the engine does on its own threads.
#pragma once

#include "tests/platform/shutterbox/engine_callbacks.h"
#include "tests/platform/shutterbox/engine_client.h"

#include <gtest/gtest.h>

namespace testsupport {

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
