// One engine object: the engine loaded for it, the object made with InitCaptureObject at
// construction and released with UnInitCaptureObject at destruction. Without engine the handle stays
// 0 and every command gives its fixed answer.
#pragma once

#include "capture/command_call.h"
#include "capture/engine_binding.h"

#include <cstdint>

namespace capture {

class EngineObject {
public:
    explicit EngineObject(shutterbox::ObjectKind kind);
    ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    template <std::uint32_t Id, typename... Args>
    CommandAnswer<Id> send(Args... args) const
    {
        return CallCommand<Id>(m_engine.command, m_handle, args...);
    }

    std::uintptr_t handle() const { return m_handle; }
    shutterbox::ShutterboxInterfaceFn entry() const { return m_engine.command; }

private:
    EngineBinding m_engine;
    shutterbox::ObjectKind m_kind;
    std::uintptr_t m_handle = 0;
};

}  // namespace capture
