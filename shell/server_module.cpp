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
        if (m_delayShutdown)
            m_idle.start();
        else
            emit quitRequested();
    }
    return m_lockCount;
}

void CVezErudozModule::onIdleTimeout()
{
    if (m_lockCount != 0) return;
    qCDebug(lcShell) << "no client for" << m_idle.interval() << "ms: ending";
    emit quitRequested();
}

}  // namespace shell
