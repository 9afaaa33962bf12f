// A reference clock that follows the system clock and, while a sound device plays, the device: the
// time then is the time of the sound being heard, so that pictures keep in step with it. The clock
// never runs backwards: a device that is behind holds it until the device catches up. A device
// that is ahead is caught up with at most half again the normal pace, since a device's word can be
// stale for a moment (when it has just taken a burst of sound). When the device stops steering
// (paused, drained, gone) the clock runs on from where it stands.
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
        const REFERENCE_TIME elapsed = m_lastSteady ? std::max<REFERENCE_TIME>(0, steady - m_lastSteady) : 0;
        const REFERENCE_TIME runOn = m_lastSteady ? m_last + elapsed : steady;
        const REFERENCE_TIME now = heard ? std::min(*heard, runOn + elapsed / 2) : runOn;
        m_last = std::max(now, m_last);
        m_lastSteady = steady;
        return m_last;
    }

private:
    std::mutex m_mutex;
    REFERENCE_TIME m_last = 0;
    REFERENCE_TIME m_lastSteady = 0;  // 0: not read yet
};

}  // namespace dshow
