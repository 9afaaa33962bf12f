// GLib's headers name struct members "signals", which Qt defines as a keyword: they come first.
#include <umockdev.h>

#include "tests/support/devices/emulated_camera.h"

#include "tests/support/temp_home.h"

#include <QByteArray>
#include <QFile>

#include <dlfcn.h>

#include <cstring>

namespace testsupport {
namespace {

const char kUsbDevice[] = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1";
const char kVideoDevice[] = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/video4linux/video0";
const char kSoundDevice[] = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.3/sound/card1";

// The camera as udev records it: the USB device, its video node, and its sound card.
const char kDevices[] =
    "P: /devices/pci0000:00/0000:00:14.0/usb1/1-1\n"
    "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: ID_VENDOR_ID=1d6b\nE: ID_MODEL_ID=0c45\n"
    "A: idVendor=1d6b\nA: idProduct=0c45\nA: product=QZ Test Camera\nA: busnum=1\nA: devnum=2\n"
    "\n"
    "P: /devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/video4linux/video0\n"
    "N: video0=00\n"
    "E: SUBSYSTEM=video4linux\nE: DEVNAME=/dev/video0\nE: MAJOR=81\nE: MINOR=0\nE: ID_V4L_CAPABILITIES=:capture:\n"
    "A: name=QZ Test Camera\nA: dev=81:0\nA: index=0\n"
    "\n"
    "P: /devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.3/sound/card1\n"
    "E: SUBSYSTEM=sound\nA: id=Camera\nA: number=1\n";

}  // namespace

bool EmulatedCamera::Available()
{
    // umockdev_in_mock_environment() answers false under a testbed-less start here, so the preload
    // list itself is asked.
    return qgetenv("LD_PRELOAD").contains("libumockdev-preload.so") && ::dlsym(RTLD_DEFAULT, "qz_v4l2_emulation_present") != nullptr;
}

QString EmulatedCamera::soundCardPath()
{
    return QString::fromLatin1(kSoundDevice).mid(int(std::strlen("/sys")));
}

EmulatedCamera::EmulatedCamera()
{
    QByteArray description = QByteArray("node video0\ncard ") + kCard + "\nbus " + kBus + "\n";
    for (const Mode& m : kModes) {
        const QString frames = FixturePath(QStringLiteral("camera_%1_%2x%3.frames").arg(QLatin1String(m.format)).arg(m.width).arg(m.height));
        description += "mode " + QByteArray(m.format == QByteArray("yuyv") ? "YUYV" : "MJPG") + " " + QByteArray::number(m.width) + " " +
                       QByteArray::number(m.height) + " " + QByteArray::number(m.rate) + " " + QFile::encodeName(frames) + "\n";
    }
    const QString path = m_dir.filePath(QStringLiteral("camera.txt"));
    WriteFile(path, description);
    qputenv("QZ_V4L2_EMULATION", QFile::encodeName(path));
    m_testbed = umockdev_testbed_new();  // points UMOCKDEV_DIR at itself
    plug();
}

EmulatedCamera::~EmulatedCamera()
{
    g_object_unref(m_testbed);
    qunsetenv("UMOCKDEV_DIR");
    qunsetenv("QZ_V4L2_EMULATION");
}

void EmulatedCamera::plug()
{
    if (m_plugged) return;
    GError* error = nullptr;
    m_plugged = umockdev_testbed_add_from_string(m_testbed, kDevices, &error);
    if (error) {
        qWarning("testbed: %s", error->message);
        g_error_free(error);
    }
    // The testbed sends the "add" uevents itself.
}

void EmulatedCamera::unplug(Unplug how)
{
    if (!m_plugged) return;
    if (how != Unplug::NodeOnly) umockdev_testbed_uevent(m_testbed, kVideoDevice, "remove");
    if (how == Unplug::EventOnly) return;
    m_plugged = false;
    // Children first, without uevents: only then does the testbed take their nodes and class links
    // along, so that the camera can come back.
    for (const char* device : {kVideoDevice, kSoundDevice, kUsbDevice}) umockdev_testbed_remove_device(m_testbed, device);
}

}  // namespace testsupport
