// Milliseconds of a monotonic clock in 32 bits, as the record times are kept.
#pragma once

#include <chrono>
#include <cstdint>

namespace capture {
inline std::uint32_t MillisecondClock()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
}  // namespace capture
