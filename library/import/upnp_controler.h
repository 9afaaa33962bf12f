// The library's only caller of the UPnP agent. Each UPnP collection owns one controller: the server
// collection starts the agent through it and hears of servers, a file collection browses with it for
// items of its media kind. The agent's callbacks convert what they are handed on the agent's thread
// and post events to the owning collection (the receiver), which handles them on its own thread.
#pragma once

#include "library/import/media_item_type.h"
#include "library/import/upnp_file_info.h"

#include "platform/netseeker/netseeker.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <mutex>
#include <vector>

class CUPnPControler {
public:
    // Bounds on browsing: containers are followed this deep below the browsed one, and at most this
    // many browses are started between two cancels.
    static constexpr int kMaxDepth = 32;
    static constexpr int kMaxBrowses = 20000;
    // Items per posted batch.
    static constexpr unsigned kBatchSize = 5000;

    CUPnPControler(QObject* receiver, MEDIA_ITEM_TYPE type);
    // Abandons this controller's browses and drops its pending item events; the last controller of
    // the process stops the agent.
    virtual ~CUPnPControler();
    CUPnPControler(const CUPnPControler&) = delete;
    CUPnPControler& operator=(const CUPnPControler&) = delete;

    // Starts the agent with this controller as the receiver of server reports; the agent's answer.
    int Init();
    // Browses the container (a search by the media kind where the server can), following its
    // sub-containers; the browse handle, 0 when the agent refused the request.
    unsigned Browse(void* server, const char* container);
    // Abandons this controller's browses, and drops the results already posted but not handled.
    void Cancel();

    static void EnableServerEvents(bool on);
    static int ServerCallback(UPnPDeviceInfo* record, int appeared, void* user);
    static int BrowseCallback(int status, unsigned value, UPnPItemInfo* items, unsigned count, std::uint32_t unused,
                              _BrowseContentParams* params, void* user);
    void onBrowseResult(int status, unsigned value, UPnPItemInfo* items, unsigned count, std::uint32_t unused,
                        _BrowseContentParams* params);

    // The search criterion of a media kind, or null.
    static const char* SearchCriterion(int type);
    // The records of the items of the kind that the library supports, in array order.
    static std::vector<UPnPFileInfo> ConvertItems(const UPnPItemInfo* items, unsigned count, int type,
                                                  std::uint32_t serverHandle);

private:
    // Starts one browse, counted before the agent is called; false when it was refused.
    unsigned startBrowse(std::uint32_t server, const QByteArray& container, const char* criterion);
    // Browses a sub-container once, within the bounds.
    void browseSubContainer(std::uint32_t server, const QByteArray& parent, const char* container);
    // One browse has delivered (or will never deliver) its result.
    void countReceived();

    QObject* m_receiver;
    MEDIA_ITEM_TYPE m_type;
    bool m_serverReceiver = false;

    std::mutex m_mutex;  // the counters and the containers seen
    int m_started = 0;
    int m_received = 0;
    QHash<QByteArray, int> m_depthOf;  // containers browsed since the last cancel, by server and id
};
