/*
 * Decides when the program ends, from the lock count, the user's hold and a single-shot idle
 * timer. The last Unlock or armIdleShutdown starts the timer, and its expiry emits quitRequested
 * if the program is still unused.
 */
#include "shell/server_module.h"

#include "shell/log.h"

namespace shell {

CVezErudozModule::CVezErudozModule(int idleTimeoutMs, QObject* parent) : QObject(parent)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleTimeoutMs);
    connect(&m_idle, &QTimer::timeout, this, &CVezErudozModule::onIdleTimeout);
}

int CVezErudozModule::Lock()
{
    return ++m_lockCount;
}

int CVezErudozModule::Unlock()
{
    if (m_lockCount == 0) {
        qCWarning(lcShell) << "module unlocked more often than locked";
        return 0;
    }
    if (--m_lockCount == 0) {
        if (m_heldByUser)
            qCDebug(lcShell) << "no client left; the program stays for its user";
        else if (m_delayShutdown)
            m_idle.start();
        else
            emit quitRequested();
    }
    return m_lockCount;
}

void CVezErudozModule::setHeldByUser(bool held)
{
    if (held == m_heldByUser) return;
    m_heldByUser = held;
    qCDebug(lcShell) << (held ? "the program is held by its user" : "the user let the program go");
    if (held) {
        m_idle.stop();
    } else if (m_lockCount == 0) {
        emit quitRequested();
    }
}

void CVezErudozModule::armIdleShutdown()
{
    if (m_lockCount == 0 && !m_heldByUser && m_delayShutdown) m_idle.start();
}

void CVezErudozModule::onIdleTimeout()
{
    // Lock does not stop the timer, so the state is checked again here. With 5000 ms, a lock taken
    // at 2 s makes the expiry at 5 s do nothing; if it is released at 3 s, the timer restarts and
    // expires at 8 s.
    if (m_lockCount != 0 || m_heldByUser) return;
    qCDebug(lcShell) << "no client for" << m_idle.interval() << "ms: ending";
    emit quitRequested();
}

}  // namespace shell
