/*
 * Subscribes to logind's sleep signal and keeps a file descriptor that stands for the delay lock.
 * The constructor subscribes before it takes the lock, and takes none if the subscription fails.
 * From then on the signal drives a cycle: announce the sleep, drop the descriptor, and on waking
 * take a new one before announcing the wake-up.
 */
#include "camera/power_events.h"

#include "camera/camera_log.h"

#include <QDBusMessage>
#include <QDBusReply>

#include <optional>

namespace {

constexpr int kCallTimeoutMs = 2000;

// A static inside the function is built at first use, so the override can be set even during
// static initialisation.
std::optional<QDBusConnection>& DefaultBusOverride()
{
    static std::optional<QDBusConnection> bus;
    return bus;
}

}  // namespace

PowerEventWatcher::PowerEventWatcher(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus)
{
    m_watching = m_bus.isConnected() &&
                 m_bus.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
                               QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    if (!m_watching) {
        qCDebug(lcCamera) << "no sleep and wake-up events: logind cannot be reached";
        return;
    }
    takeSleepDelay();
}

PowerEventWatcher::~PowerEventWatcher()
{
    if (m_watching)
        m_bus.disconnect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
                         QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
}

QDBusConnection PowerEventWatcher::DefaultBus()
{
    return DefaultBusOverride().value_or(QDBusConnection::systemBus());
}

void PowerEventWatcher::SetDefaultBus(const QDBusConnection& bus)
{
    DefaultBusOverride() = bus;
}

void PowerEventWatcher::takeSleepDelay()
{
    // One lock is enough: a second wake-up signal without a sleep between them keeps the
    // descriptor already held.
    if (m_sleepDelay.isValid()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                       QLatin1String(kInterface), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("QZCamera")
         << QStringLiteral("Finishing a recording before sleep") << QStringLiteral("delay");
    // Blocks the calling thread for up to two seconds. A failed call leaves the descriptor
    // invalid, but the sleep and wake-up signals still arrive.
    const QDBusReply<QDBusUnixFileDescriptor> reply = m_bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.isValid())
        m_sleepDelay = reply.value();
    else
        qCDebug(lcCamera) << "sleep goes on without waiting for the camera:" << reply.error().message();
}

void PowerEventWatcher::prepareForSleep(bool start)
{
    if (start) {
        qCDebug(lcCamera) << "the machine is about to sleep";
        // Directly connected receivers finish inside this emit, before the lock is dropped; work
        // queued for later would run without its protection.
        emit aboutToSleep();
        m_sleepDelay = QDBusUnixFileDescriptor();  // closing the descriptor lets the sleep go on
    } else {
        qCDebug(lcCamera) << "the machine woke up";
        takeSleepDelay();
        emit resumed();
    }
}
