// The agent behind the uca* calls: GUPnP control points for media servers on every network
// interface, run by one thread with a GLib main context of its own. Objects of GUPnP are touched
// only on that thread; callers on other threads hand it work and, where they need an answer, wait
// for it with a deadline.
#pragma once

#include "platform/netseeker/didl_lite.h"
#include "platform/netseeker/netseeker.h"
#include "platform/netseeker/server_answers.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;
typedef struct _GCancellable GCancellable;
typedef struct _GUPnPContextManager GUPnPContextManager;
typedef struct _GUPnPContext GUPnPContext;
typedef struct _GUPnPControlPoint GUPnPControlPoint;
typedef struct _GUPnPDeviceProxy GUPnPDeviceProxy;
typedef struct _GUPnPServiceProxy GUPnPServiceProxy;

namespace netseeker {

class Agent {
public:
    Agent(const char* clientName);
    ~Agent();  // stops, then ends the thread
    // When it returns, no callback runs or will come.
    void stop();
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    void setServerCallback(UcaServerCallback callback, void* user);
    void removeServerCallback(void* user);
    // The server's capabilities as far as known; never waits. UCA_E_PENDING while the question is
    // out (it is put when nothing is known), UCA_E_FAILED while a failure is remembered.
    int searchCapabilities(std::uint32_t server, std::uint32_t& caps);
    unsigned browse(UcaBrowseCallback callback, void* user, const _BrowseContentParams& params);
    void cancel(void* user);
    bool onAgentThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    struct Server {
        std::string udn;
        QByteArray name;
        GUPnPServiceProxy* directory = nullptr;  // owned reference
        int proxies = 0;  // the same server seen through several interfaces
    };
    // What is known of a server's search capabilities; read by any thread.
    struct Capabilities {
        enum class State { Unknown, Asking, Known, Failed } state = State::Unknown;
        std::uint32_t bits = 0;
        std::chrono::steady_clock::time_point failedAt;
    };
    using CapabilitiesAnswer = std::function<void(std::optional<std::uint32_t>)>;
    struct Browse : BrowseProgress {
        UcaBrowseCallback callback = nullptr;
        void* user = nullptr;
        std::uint32_t server = 0;
        QByteArray container;
        QByteArray criterion;
        bool search = false;
        bool capabilitiesChecked = false;  // a search is sent only to a server that can search
        GCancellable* cancellable = nullptr;  // owned
        ~Browse();
    };
    struct ActionCall;

    void run();
    void post(std::function<void()> work);
    void setUp();
    void tearDown();
    void contextAvailable(GUPnPContext* context);
    void contextUnavailable(GUPnPContext* context);
    void deviceAvailable(GUPnPDeviceProxy* device);
    void deviceUnavailable(GUPnPDeviceProxy* device);
    void announce(const Server& server, std::uint32_t handle, bool appeared);
    void announceAll();
    void requestPage(unsigned handle);
    void pageArrived(unsigned handle, bool ok, const QByteArray& didl, unsigned returned, unsigned total);
    void finish(unsigned handle, int status);
    // Answers at once from what is known, else when the server answers (questions in flight are
    // shared); agent thread.
    void askCapabilities(std::uint32_t server, CapabilitiesAnswer answer);
    void capabilitiesArrived(std::uint32_t server, std::optional<std::uint32_t> bits);
    // The known answer, or nothing when the server must be asked.
    std::optional<std::optional<std::uint32_t>> knownCapabilities(std::uint32_t server);
    std::shared_ptr<Browse> findBrowse(unsigned handle);

    static void onContextAvailable(GUPnPContextManager*, GUPnPContext* context, void* self);
    static void onContextUnavailable(GUPnPContextManager*, GUPnPContext* context, void* self);
    static void onDeviceAvailable(GUPnPControlPoint*, GUPnPDeviceProxy* device, void* self);
    static void onDeviceUnavailable(GUPnPControlPoint*, GUPnPDeviceProxy* device, void* self);

    QByteArray m_clientName;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    GUPnPContextManager* m_manager = nullptr;
    std::thread m_thread;
    int m_pendingCalls = 0;  // actions not yet completed (agent thread)
    GCancellable* m_shutdown = nullptr;  // cancels the capability questions still open at the end

    // Agent thread only.
    std::map<std::uint32_t, Server> m_servers;
    std::map<std::uint32_t, std::vector<CapabilitiesAnswer>> m_capabilityWaiters;  // by server, while asked

    std::mutex m_capabilitiesMutex;
    std::map<std::uint32_t, Capabilities> m_capabilities;
    std::map<GUPnPContext*, GUPnPControlPoint*> m_controlPoints;

    // Held while a callback runs; a cancel takes it, so that it returns only after a running
    // callback has ended. Recursive: a callback may start browses or cancel.
    std::recursive_mutex m_dispatch;
    std::atomic<bool> m_stopped{false};
    UcaServerCallback m_serverCallback = nullptr;
    void* m_serverUser = nullptr;

    std::mutex m_tableMutex;  // the browses
    std::map<unsigned, std::shared_ptr<Browse>> m_browses;
    unsigned m_lastHandle = 0;
};

}  // namespace netseeker
