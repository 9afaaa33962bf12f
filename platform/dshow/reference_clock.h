// The graph's time: the monotonic system clock in 100-nanosecond units.
#pragma once

#include "platform/dshow/interfaces.h"

#include <chrono>

namespace dshow {

inline REFERENCE_TIME SteadyNow()
{
    using namespace std::chrono;
    return duration_cast<duration<REFERENCE_TIME, std::ratio<1, kUnitsPerSecond>>>(steady_clock::now().time_since_epoch())
        .count();
}

class SystemClock final : public ComObject<IReferenceClock> {
public:
    HRESULT GetTime(REFERENCE_TIME* now) override
    {
        if (!now) return E_POINTER;
        *now = SteadyNow();
        return S_OK;
    }
};

}  // namespace dshow
