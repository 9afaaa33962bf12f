// A reference clock that follows the system clock and, while a sound device plays, the device: the
// time then is the time of the sound being heard, so that pictures keep in step with it. The clock
// never runs backwards: a device that is behind holds it until the device catches up, and when the
// device stops steering (paused, drained, gone) it runs on from where it stands.
#pragma once

#include "platform/dshow/reference_clock.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace dshow {

class SteeredClock {
public:
    // The time now; `heard` is the reference time of what the device plays now, when it knows.
    REFERENCE_TIME Now(std::optional<REFERENCE_TIME> heard)
    {
        const REFERENCE_TIME steady = SteadyNow();
        std::lock_guard lock(m_mutex);
        const REFERENCE_TIME now = std::max(heard ? *heard : steady + m_offset, m_last);
        m_offset = now - steady;
        m_last = now;
        return now;
    }

private:
    std::mutex m_mutex;
    REFERENCE_TIME m_offset = 0;
    REFERENCE_TIME m_last = 0;
};

}  // namespace dshow
