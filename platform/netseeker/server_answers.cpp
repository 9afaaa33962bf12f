/*
 * Turns what a media server hands over into the agent's own types. DescribeServer copies the
 * friendly name through BoundedText and looks up the content directory proxy. SearchCapabilityBits
 * reads the search answer, and TakePage adds page after page to one BrowseProgress until it
 * reports Complete or Failed.
 */
#include "platform/netseeker/server_answers.h"

#include <libgupnp/gupnp.h>

#include <cstring>

namespace netseeker {
namespace {

constexpr const char* kContentDirectoryType = "urn:schemas-upnp-org:service:ContentDirectory";

}  // namespace

QByteArray BoundedText(const char* text, int limit)
{
    if (!text) return {};
    // One byte past the limit is scanned, to tell a text that just fits from a longer one. With
    // limit 4, "abcé" has 5 bytes and byte 4 continues the é, so the cut moves back to "abc".
    int length = int(strnlen(text, std::size_t(limit) + 1));
    if (length > limit) {
        length = limit;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    return QByteArray(text, length);
}

ServerDescription DescribeServer(GUPnPDeviceInfo* device)
{
    ServerDescription described;
    char* name = gupnp_device_info_get_friendly_name(device);
    described.name = BoundedText(name, int(sizeof(UPnPDeviceInfo::name)) - 1);
    g_free(name);
    described.directory = GUPNP_SERVICE_PROXY(gupnp_device_info_get_service(device, kContentDirectoryType));
    return described;
}

std::uint32_t SearchCapabilityBits(const char* searchCaps)
{
    const QByteArray caps(searchCaps ? searchCaps : "");
    const bool byClass = caps.trimmed() == "*" || caps.split(',').contains("upnp:class");
    return byClass ? UCA_CAN_SEARCH_CLASS : 0;
}

PageOutcome TakePage(BrowseProgress& progress, const QByteArray& didl, unsigned returned, unsigned total)
{
    if (didl.size() > AgentLimits::maxResponseBytes) return PageOutcome::Failed;
    const DidlLimits limits;
    if (!ParseDidlLite(didl, progress.items, limits)) return PageOutcome::Failed;
    progress.start += returned;
    // A total of 0 counts as unknown; an empty page or a bound then ends the browse.
    const bool complete = returned == 0 || (total > 0 && progress.start >= total) ||
                          progress.items.size() >= limits.maxItems || progress.pages >= AgentLimits::maxPages;
    return complete ? PageOutcome::Complete : PageOutcome::More;
}

}  // namespace netseeker
