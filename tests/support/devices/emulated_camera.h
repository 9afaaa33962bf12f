// A USB webcam with its microphone, emulated in user space for the capture engine's real-device
// code: umockdev's testbed holds its sysfs devices, udev properties and /dev node and sends its
// uevents; the V4L2 emulation preloaded beside it (tests/support/v4l2_emulation) answers the
// node's requests and streams the frames that tools/make-fixtures made. The test program must run
// with both preloaded (LD_PRELOAD); see Available().
#pragma once

#include <QString>
#include <QTemporaryDir>

struct _UMockdevTestbed;

namespace testsupport {

class EmulatedCamera {
public:
    static constexpr const char* kCard = "QZ Test Camera";
    static constexpr const char* kBus = "usb-0000:00:14.0-1";
    static constexpr const char* kNode = "/dev/video0";
    // The camera's modes: YUYV first, as webcams list it, and slower at the larger sizes.
    struct Mode {
        const char* format;  // "yuyv" or "mjpeg"
        int width, height, rate;
    };
    static constexpr Mode kModes[] = {{"yuyv", 320, 240, 30},  {"yuyv", 640, 480, 15},  {"yuyv", 1280, 720, 10},
                                      {"mjpeg", 320, 240, 30}, {"mjpeg", 640, 480, 30}, {"mjpeg", 1280, 720, 30}};

    // Whether this process runs with the emulation preloaded; a test without it cannot run.
    static bool Available();

    // A testbed with the camera plugged in.
    EmulatedCamera();
    ~EmulatedCamera();
    EmulatedCamera(const EmulatedCamera&) = delete;
    EmulatedCamera& operator=(const EmulatedCamera&) = delete;

    // The camera comes (back): its devices and node, with "add" uevents.
    void plug();
    bool isPlugged() const { return m_plugged; }
    enum class Unplug {
        EventOnly,    // udev reports the removal, the node is still there
        NodeOnly,     // the node is gone (requests fail with ENODEV), no uevent
        EventAndNode  // both, as when the cable is pulled
    };
    void unplug(Unplug how);
    // The sysfs path of the camera's sound card as a sound server names it ("sysfs.path").
    static QString soundCardPath();

private:
    QTemporaryDir m_dir;
    _UMockdevTestbed* m_testbed = nullptr;
    bool m_plugged = false;
};

}  // namespace testsupport
