// What the agent takes from a media server: its description, as GUPnP hands it over, and the content
// directory's answers. Kept apart from the network, so that each can be tried on any input.
#pragma once

#include "platform/netseeker/didl_lite.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <vector>

typedef struct _GUPnPDeviceInfo GUPnPDeviceInfo;
typedef struct _GUPnPServiceProxy GUPnPServiceProxy;

namespace netseeker {

// Bounds on what the network may hand over.
struct AgentLimits {
    static constexpr int idBytes = 4096;                    // container ids and criteria of requests
    static constexpr unsigned pageSize = 5000;             // objects asked for per request
    static constexpr int maxPages = 1000;                  // requests per browse
    static constexpr qsizetype maxResponseBytes = 64 << 20;  // of one page's DIDL-Lite
    static constexpr int actionTimeoutSeconds = 20;        // of each request to a server
    // A server that did not answer the capabilities question is not asked again for this long.
    static constexpr auto capabilitiesRetry = std::chrono::seconds(60);
};

// The text, at most `limit` bytes of it, cut without splitting a character; empty for none.
QByteArray BoundedText(const char* text, int limit);

// A media server as its description gives it.
struct ServerDescription {
    QByteArray name;                         // the friendly name, bounded to the server record's field
    GUPnPServiceProxy* directory = nullptr;  // the content directory (an owned reference); null: none
};
ServerDescription DescribeServer(GUPnPDeviceInfo* device);

// The capability bits (UCA_CAN_SEARCH_CLASS) of a GetSearchCapabilities answer's "SearchCaps".
std::uint32_t SearchCapabilityBits(const char* searchCaps);

// How far a browse has come over the pages taken in.
struct BrowseProgress {
    std::vector<ParsedItem> items;
    unsigned start = 0;  // the index of the next object to ask for
    int pages = 0;       // requests sent
};

enum class PageOutcome { Failed, Complete, More };

// Takes in one page of a Browse or Search answer: its "Result", "NumberReturned" and "TotalMatches".
PageOutcome TakePage(BrowseProgress& progress, const QByteArray& didl, unsigned returned, unsigned total);

}  // namespace netseeker
