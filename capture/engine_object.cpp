/*
 * Ties the life of one engine object to its C++ owner.
 */
#include "capture/engine_object.h"

namespace capture {

EngineObject::EngineObject(shutterbox::ObjectKind kind) : m_kind(kind)
{
    if (m_engine.init) m_handle = m_engine.init(kind);
}

EngineObject::~EngineObject()
{
    // Runs while m_engine still exists; its destruction afterwards closes the library that holds
    // this function.
    if (m_handle && m_engine.uninit) m_engine.uninit(m_kind, m_handle);
    m_handle = 0;
}

}  // namespace capture
