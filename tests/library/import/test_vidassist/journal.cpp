/*
 * Keeps the process's one journal: the counters are plain atomics, while the script and the path
 * list are guarded by the mutex and handed out as copies.
 */
#include "tests/library/import/test_vidassist/journal.h"

namespace testvidassist {

void Journal::reset()
{
    for (std::atomic<int>* counter : {&loads, &unloads, &initializes, &uninitializes, &reads, &readsRunning,
                                      &unloadsDuringRead, &readsWhileStopped})
        *counter = 0;
    std::lock_guard lock(mutex);
    script = Script();
    paths.clear();
}

Script Journal::currentScript()
{
    std::lock_guard lock(mutex);
    return script;
}

void Journal::setScript(const Script& next)
{
    std::lock_guard lock(mutex);
    script = next;
}

std::vector<std::u16string> Journal::readPaths()
{
    std::lock_guard lock(mutex);
    return paths;
}

Journal& TheJournal()
{
    // Built on first use, so a library constructor can already count here.
    static Journal journal;
    return journal;
}

}  // namespace testvidassist
