// The enumerator object: the devices as the engine saw them at the last refresh. The records stay
// where they are until the next refresh or until the enumerator goes away.
#pragma once

#include "platform/shutterbox/device_catalog.h"
#include "platform/shutterbox/engine_object.h"

namespace shutterbox {

class DeviceEnumerator final : public EngineObject {
public:
    std::int32_t command(std::uint32_t id, std::uintptr_t p1, std::uintptr_t p2, std::uintptr_t p3) override;

private:
    template <typename Record>
    std::int32_t recordAddress(const std::vector<Record>& records, std::uintptr_t indexAddress, std::uintptr_t slot);

    DeviceCatalog m_catalog;
};

}  // namespace shutterbox
