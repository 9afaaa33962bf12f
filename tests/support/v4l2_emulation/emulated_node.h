// One open file of the emulated camera, answering as a V4L2 capture driver does: the capability,
// format, size and rate queries, format and rate choice, mmap buffers (each a memory file of its
// own), and streaming that hands out the camera's frames in turn, each when its time has come.
// Once the testbed's device node is gone (the camera unplugged) every request fails with ENODEV and
// poll reports an error, as for a real camera pulled out while open. Not thread-safe: the caller
// serialises.
#pragma once

#include "tests/support/v4l2_emulation/camera_description.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace v4l2emu {

class EmulatedNode {
public:
    EmulatedNode(const CameraDescription& camera, int fd);
    ~EmulatedNode();
    EmulatedNode(const EmulatedNode&) = delete;
    EmulatedNode& operator=(const EmulatedNode&) = delete;

    // One VIDIOC_* request; -1 with errno set as the driver would.
    int ioctl(unsigned long request, void* arg);
    // The memory file behind the buffer at an mmap offset, to be mapped at offset 0; -1 with errno.
    int bufferMemory(std::int64_t offset, std::size_t length) const;
    // Poll events now (POLLIN when a frame can be taken, POLLERR|POLLHUP when the camera is gone or
    // not streaming). When nothing is ready, `dueNs` is the CLOCK_MONOTONIC time of the next frame,
    // or -1 when no frame can come until a buffer is queued.
    short readiness(std::int64_t nowNs, std::int64_t& dueNs) const;
    // The testbed's node of this file is gone.
    bool unplugged() const;

private:
    struct Buffer {
        int memory = -1;            // memfd
        unsigned char* view = nullptr;
        std::size_t length = 0;
        bool queued = false;
    };

    int fail(int error) const;
    const Mode& mode() const { return m_camera.modes[m_mode]; }
    std::size_t chooseMode(std::uint32_t fourcc, std::uint32_t width, std::uint32_t height) const;
    void describeFormat(std::size_t modeIndex, void* format) const;
    std::int64_t dueTime(std::uint64_t sequence) const;
    int requestBuffers(void* arg);
    void releaseBuffers();
    int dequeue(void* arg);

    const CameraDescription& m_camera;
    const int m_fd;
    std::size_t m_mode = 0;
    std::vector<Buffer> m_buffers;
    std::deque<std::uint32_t> m_queue;  // buffers queued, in order
    bool m_streaming = false;
    std::int64_t m_streamStartNs = 0;
    std::uint64_t m_sequence = 0;
};

std::int64_t MonotonicNs();

}  // namespace v4l2emu
