// The process-wide list of live handles: every call that takes a handle checks it here first, so a
// stale or foreign pointer is refused instead of used.
#pragma once

#include <mutex>
#include <vector>

class HandleRegistry {
public:
    // The one registry of the process, made on first use and never destroyed.
    static HandleRegistry& Instance();

    // 1 on success, 0 when the list cannot grow.
    int Add(const void* handle);
    // Removes the first entry equal to `handle`; true when there was one. An absent handle changes
    // nothing, so of two threads closing one handle only one goes on to destroy it.
    bool Remove(const void* handle);
    bool Contains(const void* handle) const;

private:
    mutable std::mutex m_lock;
    std::vector<const void*> m_handles;
};
