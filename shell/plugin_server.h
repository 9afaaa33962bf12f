// The plug-in class on the session bus: the class object that creates one plug-in object per request
// and takes server locks, and the bookkeeping of every client, so that a client that leaves the bus
// releases what it held. Every plug-in object and server lock holds one lock on the module.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>

#include <map>
#include <memory>

namespace shell {

class CVezErudozModule;
class PluginBusObject;

class PluginServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "VezErudoz.QVXPlugIn.ClassFactory")
public:
    PluginServer(CVezErudozModule& module, QDBusConnection bus);
    // Revokes the class object and releases every object that is left.
    ~PluginServer() override;

    // Publishes the class object and asks for the class's bus name (queued behind an owner that is
    // already there). False, with the reason in `error`, when the bus refuses.
    bool registerClassObject(QString* error);
    void revokeClassObject();

    int objectCount() const { return int(m_objects.size()); }

public slots:
    // A new plug-in object, owned by the calling client; its path on the bus.
    QDBusObjectPath CreateInstance();
    // Takes (true) or gives back (false) one of the calling client's server locks.
    void LockServer(bool lock);

private:
    void watch(const QString& client);
    void onClientGone(const QString& client);
    void destroyObject(const QString& path);

    CVezErudozModule& m_module;
    QDBusConnection m_bus;
    QDBusServiceWatcher m_clients;
    bool m_registered = false;
    quint64 m_lastId = 0;
    // Path of each object on the bus.
    std::map<QString, std::unique_ptr<PluginBusObject>> m_objects;
    // Server locks held by each client.
    QHash<QString, int> m_serverLocks;
};

}  // namespace shell
