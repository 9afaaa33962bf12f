/*
 * Keeps the handles in one vector under one mutex and compares them by address without
 * dereferencing, so even a freed pointer can be looked up.
 */
#include "mediainfo/handle_registry.h"

#include <algorithm>
#include <new>

HandleRegistry& HandleRegistry::Instance()
{
    static auto* registry = new HandleRegistry;  // outlives every static destructor that might close a handle
    return *registry;
}

int HandleRegistry::Add(const void* handle)
{
    const std::lock_guard lock(m_lock);
    try {
        m_handles.push_back(handle);
    } catch (const std::bad_alloc&) {
        // The failed push_back left the list unchanged; the caller learns of it by the 0.
        return 0;
    }
    return 1;
}

bool HandleRegistry::Remove(const void* handle)
{
    const std::lock_guard lock(m_lock);
    const auto it = std::find(m_handles.begin(), m_handles.end(), handle);
    if (it == m_handles.end()) return false;
    m_handles.erase(it);
    return true;
}

bool HandleRegistry::Contains(const void* handle) const
{
    const std::lock_guard lock(m_lock);
    return std::find(m_handles.begin(), m_handles.end(), handle) != m_handles.end();
}
