/*
 * Answers commands from a catalog held since the last refresh: how many devices there are, and
 * where the record at an index lies. A caller refreshes first, then asks for counts and records.
 * Before the first refresh both lists are empty, so the counts are 0 and every index is refused.
 */
#include "platform/shutterbox/device_enumerator.h"

#include "platform/win/types.h"

namespace shutterbox {

template <typename Record>
std::int32_t DeviceEnumerator::recordAddress(const std::vector<Record>& records, std::uintptr_t indexAddress,
                                             std::uintptr_t slot)
{
    std::int32_t index = -1;
    if (!ReadParam(indexAddress, index) || !slot) return win::E_POINTER;
    if (index < 0 || std::size_t(index) >= records.size()) return win::E_INVALIDARG;
    WriteParam(slot, reinterpret_cast<std::uintptr_t>(&records[std::size_t(index)]));
    return win::S_OK;
}

std::int32_t DeviceEnumerator::command(std::uint32_t id, std::uintptr_t p1, std::uintptr_t p2, std::uintptr_t)
{
    switch (id) {
    case cmd::kRefreshDevices:
        // Replaces both vectors, so record addresses handed out earlier must not be used after
        // this.
        m_catalog = ReadDeviceCatalog();
        return win::S_OK;
    case cmd::kVideoDeviceCount:
        return WriteParam(p1, std::int32_t(m_catalog.cameras.size())) ? win::S_OK : win::E_POINTER;
    case cmd::kAudioDeviceCount:
        return WriteParam(p1, std::int32_t(m_catalog.microphones.size())) ? win::S_OK : win::E_POINTER;
    case cmd::kVideoDeviceRecord:
        return recordAddress(m_catalog.cameras, p1, p2);
    case cmd::kAudioDeviceRecord:
        return recordAddress(m_catalog.microphones, p1, p2);
    default:
        return win::E_NOTIMPL;
    }
}

}  // namespace shutterbox
