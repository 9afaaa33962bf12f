// A content directory's browse result (DIDL-Lite) as the agent reads a page: within the page size
// bound, parsed into items under the agent's limits, then the records handed to the caller.
#include "platform/netseeker/agent.h"
#include "platform/netseeker/didl_lite.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > std::size_t(netseeker::AgentLimits::maxResponseBytes)) return 0;
    const QByteArray didl(reinterpret_cast<const char*>(data), int(size));
    std::vector<netseeker::ParsedItem> items;
    if (!netseeker::ParseDidlLite(didl, items)) items.clear();  // a failed page hands over nothing
    netseeker::ItemRecords records(items);
    std::size_t sum = 0;  // every text the caller may read, to its end
    for (unsigned i = 0; i < records.count(); ++i) {
        const UPnPItemInfo& item = records.data()[i];
        sum += std::strlen(item.id) + std::strlen(item.title) + std::strlen(item.artist);
        for (std::uint32_t g = 0; g < item.genreCount; ++g) sum += std::strlen(item.genres[g]);
        for (std::uint32_t a = 0; a < item.albumCount; ++a) sum += std::strlen(item.albums[a]);
        for (const UPnPResourceInfo* res = item.resources; res; res = res->next)
            sum += (res->url ? std::strlen(res->url) : 0) + (res->info ? std::strlen(res->info) : 0);
    }
    return sum == std::size_t(-1);
}
