// Tells when a video device node goes away (udev "remove"), on the thread that created the monitor.
#pragma once

#include <QObject>
#include <QString>

struct udev;
struct udev_monitor;
class QSocketNotifier;

namespace shutterbox {

class DeviceMonitor final : public QObject {
    Q_OBJECT
public:
    explicit DeviceMonitor(QObject* parent = nullptr);
    ~DeviceMonitor() override;
    bool isActive() const { return m_monitor != nullptr; }

signals:
    void removed(const QString& devnode);

private:
    void readEvents();

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace shutterbox
