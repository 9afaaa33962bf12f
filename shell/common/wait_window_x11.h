// The wait window on X11: a thread with its own display connection that owns the window, shapes it,
// and animates it on a 60 ms tick, whatever the GUI thread is doing.
#pragma once

#include <QThread>

#include <atomic>
#include <cstdint>

class X11WaitThread final : public QThread {
public:
    // `owner`: the X window to centre over and follow (0: none, the screen).
    explicit X11WaitThread(std::uint32_t owner);
    ~X11WaitThread() override;

    // Asks the thread to end and wakes it; it then ends within one pass of its loop.
    void requestStop();

protected:
    void run() override;

private:
    int animate();

    const std::uint32_t m_owner;
    std::atomic<bool> m_stop{false};
    int m_wakeFd = -1;
};
