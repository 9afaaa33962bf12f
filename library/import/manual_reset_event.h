// An event that stays set until it is reset: a waiter returns at once while it is set.
#pragma once

#include <condition_variable>
#include <mutex>

class ManualResetEvent {
public:
    void set()
    {
        {
            std::lock_guard lock(m_mutex);
            m_set = true;
        }
        m_changed.notify_all();
    }

    void reset()
    {
        std::lock_guard lock(m_mutex);
        m_set = false;
    }

    // Waits without a time-out until the event is set.
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_set; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};
