/*
 * Serves the class object on the session bus and keeps each client's share of the module's lock
 * count. CreateInstance and LockServer(true) take a module lock and have the calling client
 * watched; destroyObject and a matching unlock give it back. An object ends when its owner
 * releases it, when that client leaves the bus or when the server goes, in each case through
 * destroyObject, which returns its lock.
 */
#include "shell/plugin_server.h"

#include "shell/log.h"
#include "shell/plugin_bus_object.h"
#include "shell/plugin_ids.h"
#include "shell/qvx_camera_plugin.h"
#include "shell/server_module.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>

namespace shell {

PluginServer::PluginServer(CVezErudozModule& module, QDBusConnection bus)
    : m_module(module), m_bus(std::move(bus)), m_clients(QString(), m_bus, QDBusServiceWatcher::WatchForUnregistration)
{
    connect(&m_clients, &QDBusServiceWatcher::serviceUnregistered, this, &PluginServer::onClientGone);
}

PluginServer::~PluginServer()
{
    revokeClassObject();
    while (!m_objects.empty()) destroyObject(m_objects.begin()->first);
}

bool PluginServer::registerClassObject(QString* error)
{
    if (!m_bus.isConnected()) {
        if (error) *error = m_bus.lastError().message();
        return false;
    }
    // The object is published before the name is asked for, so a client that finds the name also
    // finds the object behind it. If the name is refused, the object is withdrawn again.
    if (!m_bus.registerObject(kClassObjectPath, this, QDBusConnection::ExportAllSlots)) {
        if (error) *error = QStringLiteral("the path %1 is taken").arg(kClassObjectPath);
        return false;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = m_bus.interface()->registerService(
        kPluginServiceName, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        m_bus.unregisterObject(kClassObjectPath);
        if (error) *error = reply.error().message();
        return false;
    }
    // A queued request is a valid reply too, so this is also set while another owner has the name;
    // revoking then withdraws the request.
    m_registered = true;
    qCDebug(lcShell) << "class object registered:" << reply.value();
    return true;
}

void PluginServer::revokeClassObject()
{
    // Makes a second call a no-op, such as the destructor's after an explicit revoke. Plug-in
    // objects already handed out stay published.
    if (!m_registered) return;
    m_registered = false;
    m_bus.interface()->unregisterService(kPluginServiceName);
    m_bus.unregisterObject(kClassObjectPath);
}

QDBusObjectPath PluginServer::CreateInstance()
{
    const QString client = calledFromDBus() ? message().service() : QString();
    // The number only goes up, even when publishing fails: the first path is /QVXPlugIn/1, and no
    // later object reuses it.
    const QString path = QStringLiteral("%1/%2").arg(kClassObjectPath).arg(++m_lastId);
    auto object = std::make_unique<PluginBusObject>(path, client, std::make_unique<CQVXCameraPlugin>());
    if (!m_bus.registerObject(path, object.get(), QDBusConnection::ExportAllSlots)) {
        sendErrorReply(QDBusError::Failed, QStringLiteral("cannot publish %1").arg(path));
        return {};
    }
    // Queued: the object is destroyed after the call that released it has been answered.
    connect(object.get(), &PluginBusObject::released, this, &PluginServer::destroyObject, Qt::QueuedConnection);
    m_objects.emplace(path, std::move(object));
    m_module.Lock();
    watch(client);
    qCDebug(lcShell) << "plug-in object" << path << "for" << client;
    return QDBusObjectPath(path);
}

void PluginServer::LockServer(bool lock)
{
    const QString client = calledFromDBus() ? message().service() : QString();
    // The lookup inserts a zero for an unknown client. An unlock without a matching lock leaves
    // the module alone, and the zero entry is removed below.
    int& held = m_serverLocks[client];
    if (lock) {
        ++held;
        m_module.Lock();
        watch(client);
    } else if (held > 0) {
        --held;
        m_module.Unlock();
    }
    if (held == 0) m_serverLocks.remove(client);
}

void PluginServer::watch(const QString& client)
{
    if (client.isEmpty() || m_clients.watchedServices().contains(client)) return;
    m_clients.addWatchedService(client);
    // A client that left before the watch began is never announced: release its share now.
    if (!m_bus.interface()->isServiceRegistered(client))
        QMetaObject::invokeMethod(this, [this, client] { onClientGone(client); }, Qt::QueuedConnection);
}

void PluginServer::onClientGone(const QString& client)
{
    m_clients.removeWatchedService(client);
    // The paths are gathered first because destroyObject erases from the map being walked.
    QStringList left;
    for (const auto& [path, object] : m_objects)
        if (object->owner() == client) left << path;
    qCDebug(lcShell) << "client" << client << "left the bus; releasing" << left.size() << "objects";
    for (const QString& path : left) destroyObject(path);
    for (int locks = m_serverLocks.take(client); locks > 0; --locks) m_module.Unlock();
}

void PluginServer::destroyObject(const QString& path)
{
    const auto it = m_objects.find(path);
    // A queued release can arrive after the client's departure has already removed the object;
    // returning here keeps the module from being unlocked twice for it.
    if (it == m_objects.end()) return;
    m_bus.unregisterObject(path);
    m_objects.erase(it);
    m_module.Unlock();
    qCDebug(lcShell) << "plug-in object" << path << "destroyed";
}

}  // namespace shell
