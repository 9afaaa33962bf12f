// The process-wide server module: counts the plug-in objects and server locks that clients hold, and
// asks the program to end once it has stayed without any for the idle time-out. A program that a
// person uses (its own window shows) is theirs: it never ends for want of clients.
#pragma once

#include <QObject>
#include <QTimer>

namespace shell {

class CVezErudozModule : public QObject {
    Q_OBJECT
public:
    static constexpr int kIdleTimeoutMs = 5000;
    // Sleep after the class object is withdrawn, so that a client racing the exit gets a new server.
    static constexpr int kPauseMs = 1000;

    explicit CVezErudozModule(int idleTimeoutMs = kIdleTimeoutMs, QObject* parent = nullptr);

    int Lock();
    // At zero, unless a person holds the program: with delayed shutdown the idle time-out starts
    // (again), otherwise quit is asked at once.
    int Unlock();
    int GetLockCount() const { return m_lockCount; }

    bool delayShutdown() const { return m_delayShutdown; }
    void setDelayShutdown(bool delay) { m_delayShutdown = delay; }

    // Whether a person uses the program. Letting go while no client holds a lock asks to quit at once.
    void setHeldByUser(bool held);
    bool heldByUser() const { return m_heldByUser; }
    // For a program that the bus started for a client: the idle time-out starts now, so that the
    // program ends unless a client or a person takes it.
    void armIdleShutdown();

signals:
    // The program should end its event loop now.
    void quitRequested();

private:
    void onIdleTimeout();

    int m_lockCount = 0;
    bool m_delayShutdown = true;
    bool m_heldByUser = false;
    // Runs on the GUI thread, where every lock and unlock happens, so no state is shared between threads.
    QTimer m_idle;
};

}  // namespace shell
