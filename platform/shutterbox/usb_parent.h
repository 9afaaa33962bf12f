// Which USB device a video node or a sound card belongs to, from udev: a camera's own microphone is
// the sound card that shares the camera's USB device.
#pragma once

#include <QString>

namespace shutterbox {

// The sysfs path of the USB device above the device node ("/dev/video0"); empty when none.
QString UsbParentOfNode(const QString& devnode);
// The same for a device path as the sound server reports it ("/devices/pci0000:00/…/sound/card1").
QString UsbParentOfDevicePath(const QString& devicePath);

}  // namespace shutterbox
