// The events through which a UPnP controller hands the agent's reports to the collection that owns
// it; posted from the agent's thread, delivered on the collection's.
#pragma once

#include "library/import/upnp_file_info.h"

#include "platform/netseeker/netseeker.h"

#include <QEvent>

#include <memory>
#include <vector>

inline constexpr QEvent::Type kServerEventType = QEvent::Type(1100);
inline constexpr QEvent::Type kUPnPFileEventType = QEvent::Type(1101);
inline constexpr QEvent::Type kBrowseEventType = QEvent::Type(1103);

// A server came (appeared nonzero) or went.
class ServerEvent : public QEvent {
public:
    ServerEvent(const UPnPDeviceInfo* record, int appeared);
    const UPnPDeviceInfo* record() const { return m_record.get(); }
    int appeared() const { return m_appeared; }

private:
    std::unique_ptr<UPnPDeviceInfo> m_record;  // a zeroed copy
    int m_appeared;
};

// One batch of the converted items of a browse result.
class UPnPFileEvent : public QEvent {
public:
    UPnPFileEvent(unsigned value, std::vector<UPnPFileInfo> records);
    unsigned value() const { return m_value; }
    const std::vector<UPnPFileInfo>& records() const { return m_records; }

private:
    unsigned m_value;
    std::vector<UPnPFileInfo> m_records;
};

// Every browse that was started has delivered its result.
class BrowseEvent : public QEvent {
public:
    BrowseEvent() : QEvent(kBrowseEventType) {}
};
