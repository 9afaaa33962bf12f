/*
 * Implements the camera's device calls on top of libv4l2 for one opened node. OpenV4l2Node() opens
 * the node without blocking, hands the descriptor to libv4l2 and wraps it in an object that closes
 * it on destruction. Buffers that were mapped through it have to be unmapped before that.
 */
#include "platform/shutterbox/v4l2_device_io.h"

#include "platform/shutterbox/log.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <libv4l2.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace shutterbox {
namespace {

class LibV4l2Io final : public V4l2DeviceIo {
public:
    explicit LibV4l2Io(int fd) : m_fd(fd) {}
    ~LibV4l2Io() override { v4l2_close(m_fd); }
    LibV4l2Io(const LibV4l2Io&) = delete;
    LibV4l2Io& operator=(const LibV4l2Io&) = delete;

    int ioctl(unsigned long request, void* arg) override
    {
        int r;
        // A signal can interrupt the call before it is done, so it is repeated and callers do not
        // meet EINTR.
        do r = v4l2_ioctl(m_fd, request, arg);
        while (r < 0 && errno == EINTR);
        return r;
    }
    void* map(std::size_t length, std::int64_t offset) override
    {
        void* start = v4l2_mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, offset);
        return start == MAP_FAILED ? nullptr : start;
    }
    void unmap(void* start, std::size_t length) override { v4l2_munmap(start, length); }
    int waitForFrame(int timeoutMs) override
    {
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        // An interrupted wait is reported as a timeout, not repeated, so a signal cannot stretch
        // it beyond timeoutMs.
        return ready < 0 && errno == EINTR ? 0 : ready;
    }
    int descriptor() const override { return m_fd; }

private:
    const int m_fd;
};

}  // namespace

std::unique_ptr<V4l2DeviceIo> OpenV4l2Node(const QString& path)
{
    const int raw = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (raw < 0) {
        qCDebug(lcShutterbox) << "cannot open" << path << std::strerror(errno);
        return nullptr;
    }
    // libv4l2 passes frames through untouched; we convert them ourselves.
    const int fd = v4l2_fd_open(raw, V4L2_DISABLE_CONVERSION);
    // When libv4l2 refuses the descriptor, it is still ours to close; after success, v4l2_close()
    // does that.
    if (fd < 0) {
        ::close(raw);
        return nullptr;
    }
    return std::make_unique<LibV4l2Io>(fd);
}

}  // namespace shutterbox
