// A table of entry points looked up by name in the loaded library that holds a given function, made
// on first use; a test may put a table of its own in place.
#pragma once

#include "platform/modules/modules.h"

#include <atomic>
#include <mutex>

template <typename Table>
class EntryTable {
public:
    using Fill = void (*)(const modules::Library& library, Table& table);

    // `anchor`: a function of the library to look in.
    EntryTable(const void* anchor, Fill fill) : m_anchor(anchor), m_fill(fill) {}

    const Table& Get()
    {
        if (const Table* replacement = m_replacement.load()) return *replacement;
        std::call_once(m_once, [this] {
            // The library stays loaded for the process: the entries point into it.
            const modules::Library library = modules::LoadByPath(modules::ModulePath(m_anchor));
            if (library) m_fill(library, m_own);
        });
        return m_own;
    }
    void Replace(const Table* table) { m_replacement = table; }

private:
    const void* m_anchor;
    Fill m_fill;
    std::once_flag m_once;
    Table m_own;
    std::atomic<const Table*> m_replacement{nullptr};
};

// Sets `entry` to the library's function `name`, null when it is missing.
template <typename Fn>
void BindEntry(const modules::Library& library, Fn& entry, const char* name)
{
    entry = library.function<Fn>(name);
}
