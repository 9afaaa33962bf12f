// DIDL-Lite, the XML in which a content directory describes its objects: read into owned items, and
// the agent's records built over them.
#pragma once

#include "platform/netseeker/netseeker.h"

#include <QByteArray>
#include <QByteArrayList>

#include <cstdint>
#include <vector>

namespace netseeker {

struct ParsedResource {
    QByteArray url;
    QByteArray info;
    std::uint64_t size = 0;
    int width = 0;
    int height = 0;
    int duration = -1;
};

struct ParsedItem {
    QByteArray id;
    QByteArray title;
    QByteArray artist;
    std::uint32_t date = 0;
    bool container = false;
    int mediaClass = 0;
    QByteArrayList genres;
    QByteArrayList albums;
    std::vector<ParsedResource> resources;
};

// What one document may hand over; anything beyond is dropped.
struct DidlLimits {
    int textBytes = 4096;       // of each text, cut at a character boundary
    int listEntries = 16;       // genres, albums and resources of one item
    std::size_t maxItems = 200000;  // of the whole result
};

// Appends the objects of the document to `items`, in document order, up to the limit. False for a
// document that is not well-formed XML; what was read before the fault stays appended.
bool ParseDidlLite(const QByteArray& document, std::vector<ParsedItem>& items, const DidlLimits& limits = {});

// The agent's records over parsed items; valid while both live and the items are not changed.
class ItemRecords {
public:
    explicit ItemRecords(const std::vector<ParsedItem>& items);
    ItemRecords(const ItemRecords&) = delete;
    ItemRecords& operator=(const ItemRecords&) = delete;

    UPnPItemInfo* data() { return m_items.empty() ? nullptr : m_items.data(); }
    unsigned count() const { return unsigned(m_items.size()); }

private:
    std::vector<UPnPItemInfo> m_items;
    std::vector<std::vector<UPnPResourceInfo>> m_resources;
    std::vector<std::vector<const char*>> m_texts;  // genre and album pointer arrays
};

// Seconds since 1970 of an ISO date or date and time (with "Z", an offset, or none: local time); 0
// when it is none or lies outside the 32-bit range.
std::uint32_t IsoDateSeconds(QStringView text);

// Seconds of a duration "H+:MM:SS[.F]" (or "H+:MM:SS.F0/F1"); -1 when it is not one.
int DurationSeconds(QStringView text);

}  // namespace netseeker
