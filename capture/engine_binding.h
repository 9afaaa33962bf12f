// One loaded copy of the capture engine with its three entry points; each is null when missing.
#pragma once

#include "platform/modules/modules.h"
#include "platform/shutterbox/api/shutterbox_api.h"

namespace capture {

class EngineBinding {
public:
    EngineBinding();  // loads the engine and resolves its entries
    ~EngineBinding();  // frees the library
    EngineBinding(const EngineBinding&) = delete;
    EngineBinding& operator=(const EngineBinding&) = delete;

    shutterbox::InitCaptureObjectFn init = nullptr;
    shutterbox::UnInitCaptureObjectFn uninit = nullptr;
    shutterbox::ShutterboxInterfaceFn command = nullptr;

    bool loaded() const { return bool(m_library); }

private:
    modules::Library m_library;
};

}  // namespace capture
