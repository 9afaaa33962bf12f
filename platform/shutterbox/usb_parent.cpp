/*
 * Finds the sysfs path of the USB device above a device node or a sysfs device path. Each lookup
 * opens a udev context for that one call, creates the device in it and walks up to the usb_device
 * ancestor. A failed step gives an empty string.
 */
#include "platform/shutterbox/usb_parent.h"

#include <QFile>

#include <libudev.h>
#include <sys/stat.h>

namespace shutterbox {
namespace {

QString usbParent(udev_device* device)
{
    if (!device) return {};
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    // The path is copied into a QString here because udev's own string goes away with the device
    // reference.
    QString path = usb ? QString::fromUtf8(udev_device_get_syspath(usb)) : QString();
    udev_device_unref(device);  // the parent belongs to the child
    return path;
}

template <typename Lookup>
QString withUdev(Lookup lookup)
{
    udev* context = udev_new();
    if (!context) return {};
    const QString path = usbParent(lookup(context));
    udev_unref(context);
    return path;
}

}  // namespace

QString UsbParentOfNode(const QString& devnode)
{
    struct stat info{};
    if (::stat(QFile::encodeName(devnode).constData(), &info) != 0 || !S_ISCHR(info.st_mode)) return {};
    return withUdev([&](udev* context) { return udev_device_new_from_devnum(context, 'c', info.st_rdev); });
}

QString UsbParentOfDevicePath(const QString& devicePath)
{
    if (devicePath.isEmpty()) return {};
    const QByteArray syspath = "/sys" + QFile::encodeName(devicePath);
    return withUdev([&](udev* context) { return udev_device_new_from_syspath(context, syspath.constData()); });
}

}  // namespace shutterbox
