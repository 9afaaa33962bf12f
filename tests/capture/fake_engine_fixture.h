// The device layer's tests run against the fake engine: its script is reset for every test, the
// outside libraries are loaded from the fake's folder, and "Camera.conf" beside this test program
// starts empty (its keys are set through the settings object itself).
#pragma once

#include "capture/camera_conf.h"
#include "capture/outside_libraries.h"
#include "platform/modules/modules.h"
#include "platform/shutterbox/api/shutterbox_api.h"
#include "tests/support/fake_shutterbox/fake_shutterbox.h"
#include "tests/support/temp_home.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace capturetest {

inline QString FakeEngineFolder()
{
    return QStringLiteral(QZ_FAKE_SHUTTERBOX_DIR);
}

// The script of the fake engine that the device layer loads.
inline fake::Script& Script()
{
    static const modules::Library library = modules::LoadFromFolder(FakeEngineFolder(), "libShutterbox.so");
    static const auto scriptOf = library.function<fake::Script* (*)()>("FakeShutterboxScript");
    return *scriptOf();
}

inline shutterbox::VideoDeviceInfo Camera(const std::u16string& name, const std::u16string& second = u"usb-0000:00:14.0-1")
{
    shutterbox::VideoDeviceInfo record{};
    name.copy(record.displayName, shutterbox::kDeviceNameChars - 1);
    second.copy(record.secondName, shutterbox::kDeviceNameChars - 1);
    return record;
}

inline shutterbox::AudioDeviceInfo Microphone(const std::u16string& name, std::uint32_t audioInput = 7)
{
    shutterbox::AudioDeviceInfo record{};
    name.copy(record.displayName, shutterbox::kDeviceNameChars - 1);
    record.audioInput = audioInput;
    return record;
}

// The ids of the commands sent since the script was reset, in order.
inline std::vector<std::uint32_t> CommandIds()
{
    std::vector<std::uint32_t> ids;
    for (const fake::Call& call : Script().calls) ids.push_back(call.command);
    return ids;
}

// How often a command was sent.
inline long Count(std::uint32_t command)
{
    long n = 0;
    for (const fake::Call& call : Script().calls) n += call.command == command;
    return n;
}

// The last call of a command; fails the test when there is none.
inline fake::Call LastCall(std::uint32_t command)
{
    for (auto call = Script().calls.rbegin(); call != Script().calls.rend(); ++call)
        if (call->command == command) return *call;
    ADD_FAILURE() << "command 0x" << std::hex << command << " was not sent";
    return {};
}

class FakeEngineTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        capture::SetOutsideLibraryFolder(FakeEngineFolder());
        Script() = fake::Script{};
        getCameraConf()->clear();
    }
    void TearDown() override
    {
        getCameraConf()->clear();
        getCameraConf()->sync();
        capture::SetOutsideLibraryFolder({});
    }
    static void SetConf(const char* key, unsigned value) { getCameraConf()->setValue(QLatin1String(key), value); }
};

}  // namespace capturetest
