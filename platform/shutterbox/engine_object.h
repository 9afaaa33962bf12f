// An object of the capture engine, as a handle of the entry points stands for it.
#pragma once

#include <cstdint>
#include <cstring>

namespace shutterbox {

class EngineObject {
public:
    virtual ~EngineObject() = default;
    // One command of the contract; 0 for success.
    virtual std::int32_t command(std::uint32_t id, std::uintptr_t p1, std::uintptr_t p2, std::uintptr_t p3) = 0;
};

// Parameters that are addresses of values: read and written with their own type, never through a
// null address.
template <typename T>
bool ReadParam(std::uintptr_t address, T& value)
{
    if (!address) return false;
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
    return true;
}

template <typename T>
bool WriteParam(std::uintptr_t address, const T& value)
{
    if (!address) return false;
    std::memcpy(reinterpret_cast<void*>(address), &value, sizeof value);
    return true;
}

}  // namespace shutterbox
