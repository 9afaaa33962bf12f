// The staged capture engine, loaded and driven through its three entry points as the camera
// program drives it.
#pragma once

#include "platform/modules/modules.h"
#include "platform/shutterbox/api/shutterbox_api.h"
#include "platform/win/utf16.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Calls go from the test through a small client into three functions looked up in the engine
// library: one creates an object, one destroys it, and one takes every command. Command parameters
// are plain integers, so values travel in both directions as addresses made by `At`, which must
// stay valid for as long as the engine uses them. Enumeration makes a short-lived object of its
// own, while an opened camera is handed to the caller to destroy.
template <typename T>
std::uintptr_t At(T& value)
{
    return reinterpret_cast<std::uintptr_t>(&value);
}

class EngineClient {
public:
    EngineClient()
        : m_library(modules::LoadOurLibrary(QString::fromLatin1(shutterbox::kEngineLibraryFile)))
    {
        m_init = m_library.function<shutterbox::InitCaptureObjectFn>(shutterbox::kInitCaptureObjectSymbol);
        m_uninit = m_library.function<shutterbox::UnInitCaptureObjectFn>(shutterbox::kUnInitCaptureObjectSymbol);
        m_call = m_library.function<shutterbox::ShutterboxInterfaceFn>(shutterbox::kShutterboxInterfaceSymbol);
    }
    ~EngineClient()
    {
        // Events the engine posted are delivered (and freed) while its code is still loaded.
        QCoreApplication::sendPostedEvents();
        m_library.close();
    }
    // The destructor closes the library, and the function pointers are useful only while it is
    // loaded, so one client keeps both.
    EngineClient(const EngineClient&) = delete;
    EngineClient& operator=(const EngineClient&) = delete;

    // The calls below use the pointers without testing them; check this first, as the fixture does
    // in its set-up.
    bool loaded() const { return m_init && m_uninit && m_call; }
    std::uintptr_t create(std::int32_t kind) const { return m_init(kind); }
    std::int32_t destroy(std::int32_t kind, std::uintptr_t handle) const { return m_uninit(kind, handle); }
    std::int32_t send(std::uintptr_t handle, std::uint32_t id, std::uintptr_t p1 = 0, std::uintptr_t p2 = 0,
                      std::uintptr_t p3 = 0) const
    {
        return m_call(handle, id, p1, p2, p3);
    }
    // Sends a command whose parameters are the addresses of 32-bit values.
    std::int32_t sendValues(std::uintptr_t handle, std::uint32_t id, std::int32_t a, std::int32_t b = 0, std::int32_t c = 0) const
    {
        // These are the addresses of this call's own parameters, gone when it returns. Anything
        // the engine writes there is lost, so use `read` or `send` for answers.
        return send(handle, id, At(a), At(b), At(c));
    }
    std::int32_t read(std::uintptr_t handle, std::uint32_t id) const
    {
        // The status is dropped: 0 comes back both for a value of 0 and for a command that wrote
        // nothing.
        std::int32_t out = 0;
        send(handle, id, At(out));
        return out;
    }

    // The devices as a fresh enumerator reports them.
    std::vector<shutterbox::VideoDeviceInfo> cameras() const { return records<shutterbox::VideoDeviceInfo>(shutterbox::cmd::kVideoDeviceCount, shutterbox::cmd::kVideoDeviceRecord); }
    std::vector<shutterbox::AudioDeviceInfo> microphones() const { return records<shutterbox::AudioDeviceInfo>(shutterbox::cmd::kAudioDeviceCount, shutterbox::cmd::kAudioDeviceRecord); }

    // Opens the synthetic camera with its own microphone as the device layer opens a webcam;
    // 0 when it cannot.
    std::uintptr_t openSyntheticCamera(std::uint32_t notifyMessage = shutterbox::kNotifyMessage) const
    {
        for (shutterbox::VideoDeviceInfo record : cameras()) {
            if (win::FromUtf16(record.displayName) != QStringLiteral("QZ Synthetic Camera")) continue;
            // The loop works on its own copy of the record, so the audio mode can be changed
            // before the record's address goes to the open command.
            record.audioMode = shutterbox::kAudioOwnSource;
            const std::uintptr_t device = create(shutterbox::kAnalogDeviceObject);
            if (!device) return 0;
            namespace cmd = shutterbox::cmd;
            // Initialisation, open option and notification message are all sent before the device
            // opens.
            send(device, cmd::kInitDevice);
            sendValues(device, cmd::kSetOpenOption, std::int32_t(shutterbox::kOpenOption));
            sendValues(device, cmd::kSetNotifyMessage, std::int32_t(notifyMessage));
            if (send(device, cmd::kOpenDevice, At(record), 0) != 0) {
                // A failed open must not leave the object behind. After success the caller owns
                // the handle and destroys it with the same object kind.
                destroy(shutterbox::kAnalogDeviceObject, device);
                return 0;
            }
            return device;
        }
        return 0;
    }

private:
    template <typename Record>
    std::vector<Record> records(std::uint32_t countCommand, std::uint32_t recordCommand) const
    {
        std::vector<Record> out;
        const std::uintptr_t enumerator = create(shutterbox::kEnumeratorObject);
        // The refresh comes before the count, since a fresh enumerator is asked for its devices
        // here for the first time.
        sendValues(enumerator, shutterbox::cmd::kRefreshDevices, 1, 1);
        const std::int32_t count = read(enumerator, countCommand);
        for (std::int32_t i = 0; i < count; ++i) {
            std::uintptr_t address = 0;
            // The engine answers with the address of a record, which is copied at once because the
            // enumerator is destroyed before the list is returned. Refused records are skipped, so
            // the list can be shorter than the count.
            if (send(enumerator, recordCommand, At(i), At(address)) == 0 && address)
                out.push_back(*reinterpret_cast<const Record*>(address));
        }
        destroy(shutterbox::kEnumeratorObject, enumerator);
        return out;
    }

    modules::Library m_library;
    shutterbox::InitCaptureObjectFn m_init = nullptr;
    shutterbox::UnInitCaptureObjectFn m_uninit = nullptr;
    shutterbox::ShutterboxInterfaceFn m_call = nullptr;
};

}  // namespace testsupport
