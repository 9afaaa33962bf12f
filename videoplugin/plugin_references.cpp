/*
 * Keeps one count for the whole plug-in behind a mutex, so calls from several threads cannot lose
 * a change.
 */
#include "videoplugin/plugin_references.h"

#include <mutex>

namespace vidassist {
namespace {

std::mutex g_lock;
int g_references = 0;

}  // namespace

int AddPluginReference()
{
    std::lock_guard lock(g_lock);
    return ++g_references;
}

int ReleasePluginReference()
{
    std::lock_guard lock(g_lock);
    if (g_references > 0) --g_references;
    return g_references;
}

}  // namespace vidassist
