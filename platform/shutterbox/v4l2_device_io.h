// The calls through which a V4L2 camera is driven: libv4l2's on an opened node. Tests put a device
// of their own in its place, so the streaming code runs without a camera.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace shutterbox {

class V4l2DeviceIo {
public:
    virtual ~V4l2DeviceIo() = default;
    // An ioctl of the V4L2 interface; -1 with errno set when it fails (never EINTR).
    virtual int ioctl(unsigned long request, void* arg) = 0;
    // Maps a buffer of the device; null when that fails.
    virtual void* map(std::size_t length, std::int64_t offset) = 0;
    virtual void unmap(void* start, std::size_t length) = 0;
    // Waits at most `timeoutMs` for a filled buffer: above 0 ready, 0 timed out, below 0 failed
    // (errno set; EINTR counts as timed out).
    virtual int waitForFrame(int timeoutMs) = 0;
    // The descriptor from which the frame converter reads the device's quirks; -1 when none.
    virtual int descriptor() const = 0;
};

// The node opened through libv4l2 (without its own format conversion); null when it cannot be.
std::unique_ptr<V4l2DeviceIo> OpenV4l2Node(const QString& path);

}  // namespace shutterbox
