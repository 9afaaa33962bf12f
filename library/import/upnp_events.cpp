#include "library/import/upnp_events.h"

#include <cstring>

ServerEvent::ServerEvent(const UPnPDeviceInfo* record, int appeared)
    : QEvent(kServerEventType), m_record(std::make_unique<UPnPDeviceInfo>()), m_appeared(appeared)
{
    std::memset(m_record.get(), 0, sizeof(UPnPDeviceInfo));
    if (!record) return;
    // The name is copied bounded: an agent's name without its terminator stays inside the record.
    const std::size_t length = strnlen(record->name, sizeof(record->name) - 1);
    std::memcpy(m_record->name, record->name, length);
    m_record->handle = record->handle;
}

UPnPFileEvent::UPnPFileEvent(unsigned value, std::vector<UPnPFileInfo> records)
    : QEvent(kUPnPFileEventType), m_value(value), m_records(std::move(records))
{
}
