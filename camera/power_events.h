// The machine's sleep and wake-up, from logind's PrepareForSleep signal on the system bus. While it
// watches, the watcher holds a "delay" sleep lock, so that whoever reacts to aboutToSleep() (a
// recording is stopped, the camera closed) finishes before the machine sleeps; the lock is let go
// after aboutToSleep() and taken again on wake-up.
#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

class PowerEventWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr char kService[] = "org.freedesktop.login1";
    static constexpr char kPath[] = "/org/freedesktop/login1";
    static constexpr char kInterface[] = "org.freedesktop.login1.Manager";

    // Watches logind on `bus`: the system bus, or another bus that carries a logind of its own.
    explicit PowerEventWatcher(const QDBusConnection& bus = DefaultBus(), QObject* parent = nullptr);
    ~PowerEventWatcher() override;

    // The bus that new watchers use unless told otherwise: the system bus until replaced.
    static QDBusConnection DefaultBus();
    static void SetDefaultBus(const QDBusConnection& bus);

    bool watching() const { return m_watching; }
    bool holdsSleepDelay() const { return m_sleepDelay.isValid(); }

signals:
    void aboutToSleep();
    void resumed();

private slots:
    void prepareForSleep(bool start);

private:
    void takeSleepDelay();

    QDBusConnection m_bus;
    bool m_watching = false;
    QDBusUnixFileDescriptor m_sleepDelay;
};
