/*
 * Looks up the engine's entry points in the copy loaded by the constructor; the destructor closes
 * that copy, so pointers taken from a binding must not be called after it is gone.
 */
#include "capture/engine_binding.h"

#include "capture/outside_libraries.h"

namespace capture {

EngineBinding::EngineBinding() : m_library(LoadOutsideLibrary(shutterbox::kEngineLibraryFile))
{
    init = m_library.function<shutterbox::InitCaptureObjectFn>(shutterbox::kInitCaptureObjectSymbol);
    uninit = m_library.function<shutterbox::UnInitCaptureObjectFn>(shutterbox::kUnInitCaptureObjectSymbol);
    command = m_library.function<shutterbox::ShutterboxInterfaceFn>(shutterbox::kShutterboxInterfaceSymbol);
}

EngineBinding::~EngineBinding()
{
    m_library.close();
}

}  // namespace capture
