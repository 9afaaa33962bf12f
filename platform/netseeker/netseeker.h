// The UPnP client agent: finds the media servers of the local network and browses or searches their
// content directories. One agent per process, running on a thread of its own; every callback comes
// on that thread. Records handed to a callback live only while the callback runs.
#pragma once

#include <cstdint>

// A media server as the agent reports it.
struct UPnPDeviceInfo {
    std::uint32_t handle;  // nonzero, stable while the agent runs, the same for a server that returns
    std::uint32_t reserved;
    char name[1828];  // friendly name, UTF-8, zero-terminated (cut at a character boundary)
};
static_assert(sizeof(UPnPDeviceInfo) == 1836);

// One resource of an item; the resources of an item form a list.
struct UPnPResourceInfo {
    std::uint64_t size;  // bytes; 0 when not given
    const char* url;     // may be null
    const char* info;    // protocol information, may be null
    int width;           // pixels; 0 when not given
    int height;
    int duration;  // seconds; -1 when not given
    int reserved[3];
    UPnPResourceInfo* next;
};

// One object of a browse or search result.
struct UPnPItemInfo {
    std::uint32_t reserved0;
    const char* id;
    std::uint32_t reserved1;
    const char* title;
    std::uint32_t date;  // seconds since 1970-01-01 00:00 UTC; 0 when not given
    const char* artist;
    std::uint32_t isContainer;
    int mediaClass;  // 1 video, 2 audio, 3 image, 0 anything else
    std::uint32_t genreCount;
    const char* const* genres;
    std::uint32_t albumCount;
    const char* const* albums;
    UPnPResourceInfo* resources;  // null when the item has none
};

// A browse request: the agent copies it before ucaBrowseServerContent returns, and hands a copy
// back with the result.
struct _BrowseContentParams {
    void* server;           // the server's handle
    const char* container;  // the container's id, UTF-8
    std::uint32_t word3;    // 0
    std::uint32_t word4;    // 0xFFFFFFFF
    std::uint32_t word5;    // 0
    std::uint32_t word6;    // 0
    const char* criterion;  // search criterion, or null for a plain browse
};

// appeared: nonzero when the server came, 0 when it went. The record may be null.
using UcaServerCallback = int (*)(UPnPDeviceInfo* record, int appeared, void* user);
// status 0: the items are the whole result; otherwise the browse failed and there are no items.
using UcaBrowseCallback = int (*)(int status, unsigned value, UPnPItemInfo* items, unsigned count, std::uint32_t unused,
                                  _BrowseContentParams* params, void* user);

// Search capability bits.
inline constexpr std::uint32_t UCA_CAN_SEARCH_CLASS = 1;

// Error results (0 is success).
inline constexpr int UCA_E_NOT_RUNNING = -1;
inline constexpr int UCA_E_NO_SERVER = -2;
inline constexpr int UCA_E_TIMEOUT = -3;
inline constexpr int UCA_E_FAILED = -4;
inline constexpr int UCA_E_INVALID = -5;
inline constexpr int UCA_E_PENDING = -6;

// Starts the agent (when it is not running) and makes `callback` with `user` its server callback.
// Every server seen afterwards is reported once when it comes and once when it goes; a new user also
// hears of the servers already seen. 0 on success.
int ucaInitialize(const char* clientName, int mode, UcaServerCallback callback, void* user);

// Stops calling the server callback when it was registered with `user`; when it returns, no call of
// it with that user runs or will come.
int ucaRemoveServerCallback(void* user);

// The server's search capabilities into *caps (set to 0 first): UCA_CAN_SEARCH_CLASS when it can
// search by class. Never waits: the server is asked once in the background and its answer kept;
// UCA_E_PENDING while the question is out, UCA_E_FAILED for a minute after it went unanswered.
int ucaGetSearchCapabilities(void* server, std::uint32_t* caps);

// Starts a browse (or, with a criterion, a search) of one container; the whole result, fetched page
// by page, comes in one call of `callback` on the agent's thread. A criterion is used only when the
// server's capabilities say that it can search by class (the agent asks first, without blocking the
// caller); otherwise the container is browsed. A nonzero browse handle, or 0 when the request is
// refused, in which case no callback comes.
unsigned ucaBrowseServerContent(UcaBrowseCallback callback, void* user, _BrowseContentParams* params, int flags);

// Abandons the browses in progress: all of them for a null `user`, else those started with that user
// word. When it returns, no callback of an abandoned browse is running or will come.
int ucaCancelBrowsingContent(void* user);

// Stops the agent: browses are abandoned and, when it returns, no callback runs or will come.
int ucaUninitialize();
