/*
 * Finds media servers on the network and lists or searches their content, with the GUPnP work done
 * on one thread that runs its own GLib main context. Public calls post work to that thread, and
 * answers return through callbacks made on it. A browse is a table entry that is asked for page by
 * page until finish() removes it and reports. The server table belongs to the agent's thread and
 * has no lock; m_tableMutex guards the browses, m_capabilitiesMutex the remembered search
 * abilities, and m_dispatch is held during every callback to the user.
 */
#include "platform/netseeker/agent.h"

#include <QDebug>

#include <libgupnp/gupnp.h>

#include <condition_variable>
#include <cstring>

namespace netseeker {
namespace {

// The control points look for this device type only, so other UPnP devices are not reported.
constexpr const char* kMediaServerType = "urn:schemas-upnp-org:device:MediaServer:1";

// A server's handle by its unique device name: nonzero, and the same whenever the server returns
// while the process runs.
std::uint32_t HandleOf(const std::string& udn)
{
    static std::mutex mutex;
    static std::map<std::string, std::uint32_t> handles;
    std::lock_guard lock(mutex);
    // Entries are never erased, so size + 1 is always a new number: the first name gets 1, the
    // second 2. For a known name try_emplace ignores the number and returns the old entry.
    auto [it, added] = handles.try_emplace(udn, std::uint32_t(handles.size() + 1));
    return it->second;
}

}  // namespace

// One request to a server in flight: the agent, and what to do with the answer.
struct Agent::ActionCall {
    Agent* agent;
    // This reference is held until Completed() releases it.
    GUPnPServiceProxyAction* action;
    // Called once, on the agent's thread. Either pointer may be null, so both are checked before
    // the answer is read.
    std::function<void(GUPnPServiceProxyAction* done, GError* error)> finished;

    static void Completed(GObject* source, GAsyncResult* result, gpointer data)
    {
        // Takes back the object that was released to GLib when the request started, and deletes it
        // on return.
        std::unique_ptr<ActionCall> call(static_cast<ActionCall*>(data));
        GError* error = nullptr;
        GUPnPServiceProxyAction* done =
            gupnp_service_proxy_call_action_finish(GUPNP_SERVICE_PROXY(source), result, &error);
        call->finished(done, error);
        if (error) g_error_free(error);
        gupnp_service_proxy_action_unref(call->action);
        // Lowered only after the answer has been handled. A follow-up request raises the count
        // before this one is taken off, so tearDown() does not see zero between two pages.
        --call->agent->m_pendingCalls;
    }
};

Agent::Browse::~Browse()
{
    if (cancellable) g_object_unref(cancellable);
}

Agent::Agent(const char* clientName) : m_clientName(BoundedText(clientName, 64))
{
    // Created before the thread starts, because both threads use them: the agent's thread runs the
    // loop while others attach work to its context.
    m_context = g_main_context_new();
    m_shutdown = g_cancellable_new();
    m_loop = g_main_loop_new(m_context, FALSE);
    std::mutex started;
    std::condition_variable ready;
    bool up = false;
    m_thread = std::thread([&] {
        // GUPnP objects and asynchronous calls made on this thread now deliver their signals and
        // results through m_context, not through the program's default context.
        g_main_context_push_thread_default(m_context);
        setUp();
        {
            // Notified under the lock: the waiting constructor may return (and drop both) at once.
            std::lock_guard lock(started);
            up = true;
            ready.notify_one();
        }
        run();
    });
    std::unique_lock lock(started);
    // The flag covers a notification sent before the wait began as well as a spurious wake-up. The
    // thread's lambda refers to local variables, so the constructor must not leave before this.
    ready.wait(lock, [&] { return up; });
}

void Agent::stop()
{
    // Waits for a callback running on another thread to return. After that no new one starts,
    // since announce() and finish() test m_stopped under the same lock.
    std::lock_guard dispatch(m_dispatch);
    m_stopped = true;
    m_serverCallback = nullptr;
    m_serverUser = nullptr;
}

Agent::~Agent()
{
    stop();
    // Quitting is posted so that it happens inside the running loop; a direct call could come
    // before g_main_loop_run and be lost. The destructor must run on another thread than the
    // agent's, because join() waits for it.
    post([this] { g_main_loop_quit(m_loop); });
    m_thread.join();
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
    g_object_unref(m_shutdown);
}

void Agent::run()
{
    g_main_loop_run(m_loop);
    // The GUPnP objects are released on the thread that made them, while m_context is still its
    // default context.
    tearDown();
    if (g_main_context_get_thread_default() == m_context) g_main_context_pop_thread_default(m_context);
}

// Runs `work` once on the agent's thread; it may be called from any thread. The task is freed by
// the source's destroy function, so it is released even if the source is dropped without having
// run.
void Agent::post(std::function<void()> work)
{
    GSource* source = g_idle_source_new();
    auto* task = new std::function<void()>(std::move(work));
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        task, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    g_source_attach(source, m_context);
    // The context holds its own reference from the attach on.
    g_source_unref(source);
}

void Agent::setUp()
{
    // The manager offers one context per network interface it finds, IPv4 only, and port 0 lets
    // the system pick a free port.
    m_manager = gupnp_context_manager_create_full(GSSDP_UDA_VERSION_1_0, G_SOCKET_FAMILY_IPV4, 0);
    g_signal_connect(m_manager, "context-available", G_CALLBACK(onContextAvailable), this);
    g_signal_connect(m_manager, "context-unavailable", G_CALLBACK(onContextUnavailable), this);
}

void Agent::tearDown()
{
    // Abandon every browse; the requests in flight end cancelled and are let finish.
    {
        std::lock_guard lock(m_tableMutex);
        // Cancelling only starts the end of a request: its completion still has to be delivered by
        // the loop below, which then finds no browse to report to.
        for (auto& [handle, browse] : m_browses) g_cancellable_cancel(browse->cancellable);
        m_browses.clear();
    }
    // Capability questions are tied to this object and not to a browse, so they need their own
    // cancellation.
    g_cancellable_cancel(m_shutdown);
    // Completions use the agent and its server table, so both stay until the count is zero. Five
    // seconds is the limit, so that a request that does not end cannot hold up the exit for good.
    const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while (m_pendingCalls > 0 && g_get_monotonic_time() < deadline) g_main_context_iteration(m_context, FALSE);
    // Disconnected before the objects are released, so that their removal does not call back into
    // a half-cleared agent.
    g_signal_handlers_disconnect_by_data(m_manager, this);
    for (auto& [context, point] : m_controlPoints) {
        g_signal_handlers_disconnect_by_data(point, this);
        g_object_unref(point);
    }
    m_controlPoints.clear();
    for (auto& [handle, server] : m_servers)
        if (server.directory) g_object_unref(server.directory);
    m_servers.clear();
    g_object_unref(m_manager);
    m_manager = nullptr;
    // Let the objects' own sources run down.
    while (g_main_context_iteration(m_context, FALSE)) {
    }
}

// GObject signals call plain functions; this one and the three after it turn the user data back
// into the agent and forward the event.
void Agent::onContextAvailable(GUPnPContextManager*, GUPnPContext* context, void* self)
{
    static_cast<Agent*>(self)->contextAvailable(context);
}

void Agent::onContextUnavailable(GUPnPContextManager*, GUPnPContext* context, void* self)
{
    static_cast<Agent*>(self)->contextUnavailable(context);
}

void Agent::onDeviceAvailable(GUPnPControlPoint*, GUPnPDeviceProxy* device, void* self)
{
    static_cast<Agent*>(self)->deviceAvailable(device);
}

void Agent::onDeviceUnavailable(GUPnPControlPoint*, GUPnPDeviceProxy* device, void* self)
{
    static_cast<Agent*>(self)->deviceUnavailable(device);
}

void Agent::contextAvailable(GUPnPContext* context)
{
    SoupSession* session = gupnp_context_get_session(context);
    // Applies to the requests made through this interface's session, so a silent server ends in an
    // error and not in an endless wait.
    g_object_set(session, "timeout", guint(AgentLimits::actionTimeoutSeconds), "idle-timeout",
                 guint(AgentLimits::actionTimeoutSeconds), nullptr);
    if (!m_clientName.isEmpty()) soup_session_set_user_agent(session, m_clientName.constData());
    // Servers are on the local network: no proxy (nor the desktop's proxy settings) applies.
    soup_session_set_proxy_resolver(session, nullptr);
    GUPnPControlPoint* point = gupnp_control_point_new(context, kMediaServerType);
    // Connected before the browser is activated below, so that no early reply is missed.
    g_signal_connect(point, "device-proxy-available", G_CALLBACK(onDeviceAvailable), this);
    g_signal_connect(point, "device-proxy-unavailable", G_CALLBACK(onDeviceUnavailable), this);
    // The manager takes a reference of its own; the one kept in m_controlPoints is ours to
    // release.
    gupnp_context_manager_manage_control_point(m_manager, point);
    gssdp_resource_browser_set_active(GSSDP_RESOURCE_BROWSER(point), TRUE);
    m_controlPoints[context] = point;
}

void Agent::contextUnavailable(GUPnPContext* context)
{
    auto it = m_controlPoints.find(context);
    if (it == m_controlPoints.end()) return;
    g_signal_handlers_disconnect_by_data(it->second, this);
    g_object_unref(it->second);
    m_controlPoints.erase(it);
}

void Agent::deviceAvailable(GUPnPDeviceProxy* device)
{
    GUPnPDeviceInfo* info = GUPNP_DEVICE_INFO(device);
    const char* udn = gupnp_device_info_get_udn(info);
    if (!udn) return;
    const std::uint32_t handle = HandleOf(udn);
    Server& server = m_servers[handle];
    // One server may be seen through several interfaces. With two, the count goes to 1 and then 2,
    // and only the first sighting is described and announced.
    if (server.proxies++ > 0) return;  // already reported through another interface
    server.udn = udn;
    ServerDescription described = DescribeServer(info);
    server.name = described.name;
    // This reference is released in deviceUnavailable() or tearDown().
    server.directory = described.directory;
    {
        // A server that comes (back) is asked afresh, unless a question is out.
        std::lock_guard lock(m_capabilitiesMutex);
        if (m_capabilities[handle].state != Capabilities::State::Asking) m_capabilities.erase(handle);
    }
    announce(server, handle, true);
}

void Agent::deviceUnavailable(GUPnPDeviceProxy* device)
{
    const char* udn = gupnp_device_info_get_udn(GUPNP_DEVICE_INFO(device));
    if (!udn) return;
    auto it = m_servers.find(HandleOf(udn));
    // The count is lowered inside the condition, so the server goes only when its last proxy does.
    if (it == m_servers.end() || --it->second.proxies > 0) return;
    // Moved out of the table before the announcement, so the server can no longer be found while
    // its departure is reported.
    Server gone = std::move(it->second);
    m_servers.erase(it);
    announce(gone, HandleOf(udn), false);
    if (gone.directory) g_object_unref(gone.directory);
}

void Agent::announce(const Server& server, std::uint32_t handle, bool appeared)
{
    // The lock is held across the callback. A thread that removes or replaces the callback
    // therefore waits for it to return and can then release the user data.
    std::lock_guard dispatch(m_dispatch);
    if (m_stopped || !m_serverCallback) return;
    // Zeroing gives the copied name its terminator, so the name must be shorter than the field.
    // The record lives only for the duration of the callback.
    UPnPDeviceInfo record{};
    record.handle = handle;
    std::memcpy(record.name, server.name.constData(), std::size_t(server.name.size()));
    m_serverCallback(&record, appeared ? 1 : 0, m_serverUser);
}

void Agent::announceAll()
{
    for (const auto& [handle, server] : m_servers) announce(server, handle, true);
}

void Agent::setServerCallback(UcaServerCallback callback, void* user)
{
    std::lock_guard dispatch(m_dispatch);
    // A new receiver is told about the servers already known; setting the same pair again repeats
    // nothing. The repeat is posted because only the agent's thread may read the server table.
    const bool newUser = callback != m_serverCallback || user != m_serverUser;
    m_serverCallback = callback;
    m_serverUser = user;
    if (newUser) post([this] { announceAll(); });
}

void Agent::removeServerCallback(void* user)
{
    std::lock_guard dispatch(m_dispatch);
    // A late removal by an earlier user must not take away the callback of the one that replaced
    // it.
    if (m_serverUser != user) return;
    m_serverCallback = nullptr;
    m_serverUser = nullptr;
}

// The outer optional says whether anything is known, the inner one holds the bits. An empty outer
// value means ask; an outer value with an empty inner one means the last question failed too
// recently to repeat.
std::optional<std::optional<std::uint32_t>> Agent::knownCapabilities(std::uint32_t server)
{
    std::lock_guard lock(m_capabilitiesMutex);
    const Capabilities& known = m_capabilities[server];
    if (known.state == Capabilities::State::Known) return std::optional<std::uint32_t>(known.bits);
    if (known.state == Capabilities::State::Failed &&
        std::chrono::steady_clock::now() - known.failedAt < AgentLimits::capabilitiesRetry)
        return std::optional<std::uint32_t>();
    return std::nullopt;
}

// Runs on the agent's thread. `answer` is called before this returns when the result is known or
// the server is absent, otherwise when the reply arrives.
void Agent::askCapabilities(std::uint32_t handle, CapabilitiesAnswer answer)
{
    auto it = m_servers.find(handle);
    if (it == m_servers.end() || !it->second.directory) {
        std::lock_guard lock(m_capabilitiesMutex);
        // This also undoes the Asking state that searchCapabilities() may have set, which would
        // otherwise stay pending for good.
        m_capabilities.erase(handle);  // nothing to remember of a server that is not there
        return answer(std::nullopt);
    }
    if (const auto known = knownCapabilities(handle)) return answer(*known);
    // The list of waiters decides whether a request is out, not the Asking state:
    // searchCapabilities() sets that state before anything has been sent.
    std::vector<CapabilitiesAnswer>& waiting = m_capabilityWaiters[handle];
    waiting.push_back(std::move(answer));
    if (waiting.size() > 1) return;  // the question is out already
    {
        std::lock_guard lock(m_capabilitiesMutex);
        m_capabilities[handle].state = Capabilities::State::Asking;
    }
    GUPnPServiceProxyAction* action = gupnp_service_proxy_action_new("GetSearchCapabilities", nullptr);
    auto* call = new ActionCall{this, action, [this, handle](GUPnPServiceProxyAction* done, GError* error) {
                                    char* searchCaps = nullptr;
                                    if (done && !error)
                                        gupnp_service_proxy_action_get_result(done, &error, "SearchCaps", G_TYPE_STRING,
                                                                              &searchCaps, nullptr);
                                    if (error || !done) {
                                        if (error) qDebug() << "UPnP capabilities question failed:" << error->message;
                                        return capabilitiesArrived(handle, std::nullopt);
                                    }
                                    const std::uint32_t bits = SearchCapabilityBits(searchCaps);
                                    g_free(searchCaps);
                                    capabilitiesArrived(handle, bits);
                                }};
    // Counted before the call starts, to match the decrement in Completed().
    ++m_pendingCalls;
    // The answer is shared by all waiters, so cancelling one browse does not cancel the question;
    // only the shutdown does.
    gupnp_service_proxy_call_action_async(it->second.directory, action, m_shutdown, ActionCall::Completed, call);
}

void Agent::capabilitiesArrived(std::uint32_t handle, std::optional<std::uint32_t> bits)
{
    {
        // The result is stored before the waiters are called, so one that asks again finds it at
        // once.
        std::lock_guard lock(m_capabilitiesMutex);
        Capabilities& known = m_capabilities[handle];
        known.state = bits ? Capabilities::State::Known : Capabilities::State::Failed;
        known.bits = bits.value_or(0);
        known.failedAt = std::chrono::steady_clock::now();
    }
    std::vector<CapabilitiesAnswer> waiting;
    // The list is taken out first because an answer may call askCapabilities() again and change
    // the map during the loop.
    waiting.swap(m_capabilityWaiters[handle]);
    m_capabilityWaiters.erase(handle);
    for (CapabilitiesAnswer& answer : waiting) answer(bits);
}

// Made for polling: it never waits for the network. The first call returns UCA_E_PENDING and posts
// the question, and a later one returns 0 with `caps` set. After a failure it returns UCA_E_FAILED
// until the retry time has passed, then asks again. `caps` is written only with a result of 0.
int Agent::searchCapabilities(std::uint32_t server, std::uint32_t& caps)
{
    {
        std::lock_guard lock(m_capabilitiesMutex);
        Capabilities& known = m_capabilities[server];
        switch (known.state) {
        case Capabilities::State::Known: caps = known.bits; return 0;
        case Capabilities::State::Asking: return UCA_E_PENDING;
        case Capabilities::State::Failed:
            if (std::chrono::steady_clock::now() - known.failedAt < AgentLimits::capabilitiesRetry) return UCA_E_FAILED;
            break;
        case Capabilities::State::Unknown: break;
        }
        known.state = Capabilities::State::Asking;  // so that a caller that polls puts one question
    }
    // The answer itself is dropped, because capabilitiesArrived() stores the result where the next
    // poll reads it.
    post([this, server] { askCapabilities(server, [](std::optional<std::uint32_t>) {}); });
    return UCA_E_PENDING;
}

// Returns at once with a nonzero handle, or 0 when the agent has stopped. The work runs on another
// thread, so the callback may come before the caller has the handle.
unsigned Agent::browse(UcaBrowseCallback callback, void* user, const _BrowseContentParams& params)
{
    auto request = std::make_shared<Browse>();
    request->callback = callback;
    request->user = user;
    // The pointer field carries the server's handle as a number and is not dereferenced.
    request->server = std::uint32_t(reinterpret_cast<std::uintptr_t>(params.server));
    request->container = BoundedText(params.container, AgentLimits::idBytes);
    // A criterion makes this a search; without one the container's children are listed.
    request->search = params.criterion != nullptr;
    request->criterion = BoundedText(params.criterion, AgentLimits::idBytes);
    request->cancellable = g_cancellable_new();
    unsigned handle = 0;
    {
        std::lock_guard lock(m_tableMutex);
        if (m_stopped) return 0;
        // The counter may wrap: after the largest value comes 0, which is skipped because it means
        // failure, as is a number still in use.
        do handle = ++m_lastHandle;
        while (handle == 0 || m_browses.count(handle));
        m_browses[handle] = request;
    }
    post([this, handle] { requestPage(handle); });
    return handle;
}

std::shared_ptr<Agent::Browse> Agent::findBrowse(unsigned handle)
{
    // The returned pointer keeps the request alive even if cancel() erases its entry on another
    // thread meanwhile.
    std::lock_guard lock(m_tableMutex);
    auto it = m_browses.find(handle);
    return it == m_browses.end() ? nullptr : it->second;
}

void Agent::requestPage(unsigned handle)
{
    std::shared_ptr<Browse> request = findBrowse(handle);
    // The browse was cancelled between two steps; there is nobody to report to.
    if (!request) return;
    if (request->search && !request->capabilitiesChecked) {
        // Set before asking, because the answer calls requestPage() again and would otherwise put
        // the question once more.
        request->capabilitiesChecked = true;
        return askCapabilities(request->server, [this, handle](std::optional<std::uint32_t> bits) {
            std::shared_ptr<Browse> asked = findBrowse(handle);
            if (!asked) return;
            // When the server cannot search by class, or did not say, the request becomes a plain
            // listing of the container.
            if (!bits || !(*bits & UCA_CAN_SEARCH_CLASS)) asked->search = false;
            requestPage(handle);
        });
    }
    // Looked up again for every page, since the server may have left since the last one.
    auto server = m_servers.find(request->server);
    if (server == m_servers.end() || !server->second.directory) return finish(handle, UCA_E_NO_SERVER);
    GUPnPServiceProxyAction* action =
        request->search
            ? gupnp_service_proxy_action_new("Search", "ContainerID", G_TYPE_STRING, request->container.constData(),
                                             "SearchCriteria", G_TYPE_STRING, request->criterion.constData(), "Filter",
                                             G_TYPE_STRING, "*", "StartingIndex", G_TYPE_UINT, request->start,
                                             "RequestedCount", G_TYPE_UINT, AgentLimits::pageSize, "SortCriteria",
                                             G_TYPE_STRING, "", nullptr)
            : gupnp_service_proxy_action_new("Browse", "ObjectID", G_TYPE_STRING, request->container.constData(),
                                             "BrowseFlag", G_TYPE_STRING, "BrowseDirectChildren", "Filter",
                                             G_TYPE_STRING, "*", "StartingIndex", G_TYPE_UINT, request->start,
                                             "RequestedCount", G_TYPE_UINT, AgentLimits::pageSize, "SortCriteria",
                                             G_TYPE_STRING, "", nullptr);
    ++request->pages;
    // The answer carries the handle, not the request, so a cancelled browse is simply not found
    // when the reply arrives.
    auto* call = new ActionCall{this, action, [this, handle](GUPnPServiceProxyAction* done, GError* error) {
                                    char* didl = nullptr;
                                    guint returned = 0;
                                    guint total = 0;
                                    if (done && !error)
                                        gupnp_service_proxy_action_get_result(
                                            done, &error, "Result", G_TYPE_STRING, &didl, "NumberReturned",
                                            G_TYPE_UINT, &returned, "TotalMatches", G_TYPE_UINT, &total, nullptr);
                                    const bool ok = done && !error && didl;
                                    if (error) qDebug() << "UPnP browse request failed:" << error->message;
                                    // The text is copied into the QByteArray, so the original can
                                    // be freed right after.
                                    pageArrived(handle, ok, QByteArray(didl ? didl : ""), returned, total);
                                    g_free(didl);
                                }};
    ++m_pendingCalls;
    // Each browse has its own cancellable, so cancel() can stop one without touching the others.
    gupnp_service_proxy_call_action_async(server->second.directory, action, request->cancellable, ActionCall::Completed,
                                          call);
}

void Agent::pageArrived(unsigned handle, bool ok, const QByteArray& didl, unsigned returned, unsigned total)
{
    std::shared_ptr<Browse> request = findBrowse(handle);
    if (!request) return;
    // Falls back only on the first page: a later one would mix search results with a listing that
    // starts elsewhere. Clearing `search` also ensures that a second failure ends the browse.
    if (!ok && request->search && request->start == 0 && !g_cancellable_is_cancelled(request->cancellable)) {
        // A server that offers search but refuses the criterion is browsed instead.
        request->search = false;
        return requestPage(handle);
    }
    if (!ok) return finish(handle, UCA_E_FAILED);
    switch (TakePage(*request, didl, returned, total)) {
    case PageOutcome::Failed: return finish(handle, UCA_E_FAILED);
    case PageOutcome::Complete: return finish(handle, 0);
    case PageOutcome::More: return requestPage(handle);
    }
}

// Removes the browse and reports it, so a handle gets at most one callback.
void Agent::finish(unsigned handle, int status)
{
    // Taken before m_tableMutex, the same order as in cancel(). Because it is held from the
    // removal to the end of the callback, cancel() on another thread either removes the browse
    // first or waits until its callback is over.
    std::lock_guard dispatch(m_dispatch);
    std::shared_ptr<Browse> request;
    {
        std::lock_guard lock(m_tableMutex);
        auto it = m_browses.find(handle);
        if (it == m_browses.end()) return;  // abandoned
        request = std::move(it->second);
        m_browses.erase(it);
    }
    if (m_stopped) return;
    // A failure on a later page discards the items of the earlier ones, so no partial list is
    // reported.
    if (status != 0) request->items.clear();
    ItemRecords records(request->items);
    _BrowseContentParams params{};
    params.server = reinterpret_cast<void*>(std::uintptr_t(request->server));
    params.container = request->container.constData();
    params.word4 = 0xFFFFFFFFu;
    // A null criterion tells the receiver that the items come from a plain listing, even if a
    // search was asked for.
    params.criterion = request->search ? request->criterion.constData() : nullptr;
    request->callback(status, handle, records.data(), records.count(), 0, &params, request->user);
}

// Abandons the browses of one user, or all of them when `user` is null. They get no callback, not
// even one that says they were cancelled.
void Agent::cancel(void* user)
{
    std::lock_guard dispatch(m_dispatch);
    // Holds the requests so that they can be cancelled after the table lock is released:
    // g_cancellable_cancel runs its connected handlers at once, on this thread.
    std::vector<std::shared_ptr<Browse>> abandoned;
    {
        std::lock_guard lock(m_tableMutex);
        for (auto it = m_browses.begin(); it != m_browses.end();) {
            if (!user || it->second->user == user) {
                abandoned.push_back(it->second);
                it = m_browses.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The requests in flight end cancelled on the agent's thread and find their browse gone.
    for (auto& request : abandoned) g_cancellable_cancel(request->cancellable);
}

}  // namespace netseeker
