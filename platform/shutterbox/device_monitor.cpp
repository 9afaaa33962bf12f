/*
 * Listens to udev for video4linux devices and emits a signal with the node's path when one is
 * removed. The constructor sets up the monitor and a socket notifier, and the thread's event loop
 * then has readEvents empty the queue. When the setup fails there is no notifier, and the object
 * stays silent.
 */
#include "platform/shutterbox/device_monitor.h"

#include "platform/shutterbox/log.h"

#include <QSocketNotifier>

#include <cstring>

#include <libudev.h>

namespace shutterbox {

DeviceMonitor::DeviceMonitor(QObject* parent)
    : QObject(parent)
    , m_udev(udev_new())
{
    if (m_udev) m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (m_monitor && (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "video4linux", nullptr) < 0 ||
                      udev_monitor_enable_receiving(m_monitor) < 0)) {
        udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
    }
    if (!m_monitor) {
        qCDebug(lcShutterbox) << "no udev monitor: unplugging is noticed only while a camera streams";
        return;
    }
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DeviceMonitor::readEvents);
}

DeviceMonitor::~DeviceMonitor()
{
    // Deleted by hand because the QObject parent would do it only after this body, when the
    // watched descriptor is already closed.
    delete m_notifier;
    if (m_monitor) udev_monitor_unref(m_monitor);
    if (m_udev) udev_unref(m_udev);
}

void DeviceMonitor::readEvents()
{
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        const char* action = udev_device_get_action(device);
        const char* node = udev_device_get_devnode(device);
        if (action && node && std::strcmp(action, "remove") == 0) emit removed(QString::fromUtf8(node));
        udev_device_unref(device);
    }
}

}  // namespace shutterbox
