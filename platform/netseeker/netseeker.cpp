// The agent's calls: one agent per process, started by the first ucaInitialize and stopped by
// ucaUninitialize.
#include "platform/netseeker/netseeker.h"

#include "platform/netseeker/agent.h"

#include <memory>
#include <mutex>

namespace {

// Guards the g_agent pointer, not the calls made on the agent: those run on a copy after the lock
// is released, so a callback can enter these functions meanwhile.
std::mutex g_lifeMutex;
std::shared_ptr<netseeker::Agent> g_agent;

// The returned copy keeps the agent alive until the caller is done, even if ucaUninitialize runs
// in between; null when none runs.
std::shared_ptr<netseeker::Agent> RunningAgent()
{
    std::lock_guard lock(g_lifeMutex);
    return g_agent;
}

}  // namespace

int ucaInitialize(const char* clientName, int, UcaServerCallback callback, void* user)
{
    std::shared_ptr<netseeker::Agent> agent;
    {
        std::lock_guard lock(g_lifeMutex);
        // Created under the lock, so concurrent first calls share one agent. A running agent is
        // reused and clientName is then ignored.
        if (!g_agent) g_agent = std::make_shared<netseeker::Agent>(clientName);
        agent = g_agent;
    }
    agent->setServerCallback(callback, user);
    return 0;
}

int ucaRemoveServerCallback(void* user)
{
    std::shared_ptr<netseeker::Agent> agent = RunningAgent();
    if (!agent) return UCA_E_NOT_RUNNING;
    agent->removeServerCallback(user);
    return 0;
}

int ucaGetSearchCapabilities(void* server, std::uint32_t* caps)
{
    if (!caps) return UCA_E_INVALID;
    *caps = 0;
    // The pointer's value is itself the handle and is not dereferenced.
    const std::uint32_t handle = std::uint32_t(reinterpret_cast<std::uintptr_t>(server));
    if (handle == 0) return UCA_E_INVALID;
    std::shared_ptr<netseeker::Agent> agent = RunningAgent();
    if (!agent) return UCA_E_NOT_RUNNING;
    return agent->searchCapabilities(handle, *caps);
}

unsigned ucaBrowseServerContent(UcaBrowseCallback callback, void* user, _BrowseContentParams* params, int)
{
    if (!callback || !params || !params->server || !params->container) return 0;
    std::shared_ptr<netseeker::Agent> agent = RunningAgent();
    return agent ? agent->browse(callback, user, *params) : 0;
}

int ucaCancelBrowsingContent(void* user)
{
    std::shared_ptr<netseeker::Agent> agent = RunningAgent();
    if (!agent) return UCA_E_NOT_RUNNING;
    agent->cancel(user);
    return 0;
}

int ucaUninitialize()
{
    std::shared_ptr<netseeker::Agent> agent;
    {
        std::lock_guard lock(g_lifeMutex);
        if (g_agent && g_agent->onAgentThread()) return UCA_E_INVALID;  // it cannot wait for itself
        // Emptying g_agent under the lock makes later calls answer UCA_E_NOT_RUNNING.
        agent = std::move(g_agent);
    }
    if (!agent) return UCA_E_NOT_RUNNING;
    // Called without the lock: stop waits for a running callback, which may itself need
    // g_lifeMutex, and holding it here would deadlock.
    agent->stop();
    // Calls that still hold the agent finish before it goes; the last holder ends its thread.
    agent.reset();
    return 0;
}
