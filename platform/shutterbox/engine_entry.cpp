// The engine's three entry points. A handle is the address of an engine object, and only handles
// that the engine gave out and that are still alive are ever used.
#include "platform/shutterbox/api/shutterbox_api.h"
#include "platform/shutterbox/capture_device.h"
#include "platform/shutterbox/device_enumerator.h"
#include "platform/shutterbox/log.h"
#include "platform/win/types.h"

#include <mutex>
#include <set>

namespace shutterbox {
namespace {

// Digital tuners need a television receiver that the engine does not drive.
class UnsupportedDevice final : public EngineObject {
public:
    std::int32_t command(std::uint32_t, std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return win::E_NOTIMPL; }
};

std::mutex g_objectsMutex;
std::set<EngineObject*> g_objects;

EngineObject* liveObject(std::uintptr_t handle)
{
    auto* object = reinterpret_cast<EngineObject*>(handle);
    std::lock_guard lock(g_objectsMutex);
    return g_objects.count(object) ? object : nullptr;
}

}  // namespace
}  // namespace shutterbox

using namespace shutterbox;

std::uintptr_t InitCaptureObject(std::int32_t kind)
{
    EngineObject* object = nullptr;
    switch (kind) {
    case kEnumeratorObject:
        object = new DeviceEnumerator;
        break;
    case kAnalogDeviceObject:
        object = new CaptureDevice;
        break;
    case kDigitalTunerObject:
        object = new UnsupportedDevice;
        break;
    default:
        qCDebug(lcShutterbox) << "no engine object of kind" << kind;
        return 0;
    }
    std::lock_guard lock(g_objectsMutex);
    g_objects.insert(object);
    return reinterpret_cast<std::uintptr_t>(object);
}

std::int32_t UnInitCaptureObject(std::int32_t, std::uintptr_t handle)
{
    EngineObject* object = liveObject(handle);
    if (!object) return win::E_HANDLE;
    {
        std::lock_guard lock(g_objectsMutex);
        g_objects.erase(object);
    }
    delete object;
    return win::S_OK;
}

std::int32_t ShutterboxInterface(std::uintptr_t handle, std::uint32_t command, std::uintptr_t p1, std::uintptr_t p2,
                                 std::uintptr_t p3)
{
    EngineObject* object = liveObject(handle);
    if (!object) return win::E_HANDLE;
    return object->command(command, p1, p2, p3);
}
