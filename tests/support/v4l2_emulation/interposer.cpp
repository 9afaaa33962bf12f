// The V4L2 emulation as it enters a process (LD_PRELOAD, before umockdev's preload): the C library's
// ioctl, mmap, poll and close, and syscall() (through which libv4l2 and libv4lconvert talk to a
// device), are put in place; calls on a file of the testbed's emulated camera node are answered by
// the emulated driver, every other call goes on to the C library unchanged.
//
// A file is the camera's when it is an open file of $UMOCKDEV_DIR/dev/<node>, the node named in the
// camera description that QZ_V4L2_EMULATION names. Without that variable nothing is emulated.
#include "tests/support/v4l2_emulation/camera_description.h"
#include "tests/support/v4l2_emulation/emulated_node.h"
#include "tests/support/v4l2_emulation/real_calls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#define QZ_INTERPOSE extern "C" __attribute__((visibility("default")))

namespace v4l2emu {
namespace {

template <typename Fn>
Fn next(const char* name)
{
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

// How long a wait for a frame sleeps at most before looking again, when no buffer is queued (another
// thread may queue one meanwhile).
constexpr int kIdleStepMs = 5;

class Emulation {
public:
    static Emulation& instance()
    {
        static Emulation* emulation = new Emulation;  // never destroyed: calls may come while the process ends
        return *emulation;
    }

    std::mutex mutex;

    // The node of an open file: known, newly recognised, or null for every other file.
    EmulatedNode* nodeOf(int fd)
    {
        if (fd < 0) return nullptr;
        const auto known = m_nodes.find(fd);
        if (known != m_nodes.end()) return known->second.get();
        const CameraDescription* described = camera();
        if (!described || !isCameraFile(*described, fd)) return nullptr;
        return m_nodes.emplace(fd, std::make_unique<EmulatedNode>(*described, fd)).first->second.get();
    }
    // Only files already recognised: poll comes after the requests that set up streaming.
    EmulatedNode* knownNodeOf(int fd)
    {
        const auto known = m_nodes.find(fd);
        return known == m_nodes.end() ? nullptr : known->second.get();
    }
    void forget(int fd) { m_nodes.erase(fd); }

private:
    // The camera that QZ_V4L2_EMULATION describes now. A test sets the variable after the process
    // started (and after its first ioctl); each description read stays, as open files refer to it.
    const CameraDescription* camera()
    {
        const char* path = std::getenv("QZ_V4L2_EMULATION");
        if (!path) return nullptr;
        auto& described = m_cameras[path];
        if (!described) {
            described = std::make_unique<std::optional<CameraDescription>>();
            CameraDescription description;
            if (ReadCameraDescription(path, description)) *described = std::move(description);
        }
        return *described ? &**described : nullptr;
    }
    static bool isCameraFile(const CameraDescription& camera, int fd)
    {
        const char* root = std::getenv("UMOCKDEV_DIR");
        if (!root) return false;
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char target[4096];
        const ssize_t length = ::readlink(link, target, sizeof target - 1);
        if (length <= 0) return false;
        return std::string(target, std::size_t(length)) == std::string(root) + "/dev/" + camera.node;
    }

    std::map<std::string, std::unique_ptr<std::optional<CameraDescription>>> m_cameras;
    std::map<int, std::unique_ptr<EmulatedNode>> m_nodes;
};

int emulatedIoctl(EmulatedNode& node, int fd, unsigned long request, void* arg, std::unique_lock<std::mutex>& lock)
{
    int result = node.ioctl(request, arg);
    // A dequeue on a blocking file waits for the frame, as a driver does.
    const bool blocking = !(::fcntl(fd, F_GETFL) & O_NONBLOCK);
    while (result < 0 && errno == EAGAIN && request == VIDIOC_DQBUF && blocking) {
        std::int64_t due = 0;
        node.readiness(MonotonicNs(), due);
        const int waitMs = due < 0 ? kIdleStepMs : int(std::max<std::int64_t>(1, (due - MonotonicNs()) / 1000000 + 1));
        lock.unlock();
        Real().poll(nullptr, 0, std::min(waitMs, 100));
        lock.lock();
        EmulatedNode* again = Emulation::instance().knownNodeOf(fd);
        if (!again) {
            errno = EBADF;
            return -1;
        }
        result = again->ioctl(request, arg);
    }
    return result;
}

void* emulatedMmap(EmulatedNode& node, void* address, std::size_t length, int protection, int flags, off_t offset)
{
    const int memory = node.bufferMemory(offset, length);
    if (memory < 0) return MAP_FAILED;
    return Real().mmap(address, length, protection, flags, memory, 0);
}

// Poll over a set that holds the camera's files: the camera's readiness comes from the emulated
// driver, the other files are polled for real, and the wait ends at the timeout or when a frame is due.
int emulatedPoll(pollfd* fds, nfds_t count, int timeoutMs)
{
    Emulation& emulation = Emulation::instance();
    const std::int64_t deadline = timeoutMs < 0 ? -1 : MonotonicNs() + std::int64_t(timeoutMs) * 1000000;
    std::vector<pollfd> others;
    std::vector<nfds_t> otherAt;
    for (;;) {
        int ready = 0;
        std::int64_t nextDue = -1;
        others.clear();
        otherAt.clear();
        {
            std::lock_guard lock(emulation.mutex);
            const std::int64_t now = MonotonicNs();
            for (nfds_t i = 0; i < count; ++i) {
                fds[i].revents = 0;
                EmulatedNode* node = emulation.knownNodeOf(fds[i].fd);
                if (!node) {
                    others.push_back(fds[i]);
                    otherAt.push_back(i);
                    continue;
                }
                std::int64_t due = -1;
                fds[i].revents = short(node->readiness(now, due) & (fds[i].events | POLLERR | POLLHUP));
                if (fds[i].revents) ++ready;
                if (due >= 0 && (nextDue < 0 || due < nextDue)) nextDue = due;
            }
        }
        const std::int64_t now = MonotonicNs();
        int waitMs = 0;
        if (!ready) {
            std::int64_t until = nextDue >= 0 ? nextDue : now + kIdleStepMs * 1000000;
            if (deadline >= 0) until = std::min(until, deadline);
            waitMs = int(std::max<std::int64_t>(0, (until - now + 999999) / 1000000));
        }
        const int polled = Real().poll(others.data(), others.size(), waitMs);
        if (polled < 0) return polled;
        for (std::size_t k = 0; k < others.size(); ++k) {
            fds[otherAt[k]].revents = others[k].revents;
            if (others[k].revents) ++ready;
        }
        if (ready || (deadline >= 0 && MonotonicNs() >= deadline)) return ready;
    }
}

}  // namespace

const RealCalls& Real()
{
    static const RealCalls calls{next<int (*)(int, unsigned long, ...)>("ioctl"), next<long (*)(long, ...)>("syscall"),
                                 next<void* (*)(void*, std::size_t, int, int, int, off_t)>("mmap"), next<int (*)(int)>("close"),
                                 next<int (*)(pollfd*, nfds_t, int)>("poll")};
    return calls;
}

}  // namespace v4l2emu

using v4l2emu::Emulation;
using v4l2emu::Real;

// Tells a test that the emulation is loaded.
QZ_INTERPOSE int qz_v4l2_emulation_present()
{
    return 1;
}

QZ_INTERPOSE int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    Emulation& emulation = Emulation::instance();
    std::unique_lock lock(emulation.mutex);
    if (v4l2emu::EmulatedNode* node = emulation.nodeOf(fd)) return v4l2emu::emulatedIoctl(*node, fd, request, arg, lock);
    lock.unlock();
    return Real().ioctl(fd, request, arg);
}

QZ_INTERPOSE void* mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset) noexcept
{
    Emulation& emulation = Emulation::instance();
    {
        std::lock_guard lock(emulation.mutex);
        if (v4l2emu::EmulatedNode* node = emulation.nodeOf(fd)) return v4l2emu::emulatedMmap(*node, address, length, protection, flags, offset);
    }
    return Real().mmap(address, length, protection, flags, fd, offset);
}

QZ_INTERPOSE void* mmap64(void* address, std::size_t length, int protection, int flags, int fd, off_t offset) noexcept
{
    return mmap(address, length, protection, flags, fd, offset);
}

QZ_INTERPOSE int close(int fd)
{
    {
        Emulation& emulation = Emulation::instance();
        std::lock_guard lock(emulation.mutex);
        emulation.forget(fd);
    }
    return Real().close(fd);
}

QZ_INTERPOSE int poll(pollfd* fds, nfds_t count, int timeoutMs)
{
    bool emulated = false;
    {
        Emulation& emulation = Emulation::instance();
        std::lock_guard lock(emulation.mutex);
        for (nfds_t i = 0; i < count && !emulated; ++i) emulated = emulation.knownNodeOf(fds[i].fd) != nullptr;
    }
    return emulated ? v4l2emu::emulatedPoll(fds, count, timeoutMs) : Real().poll(fds, count, timeoutMs);
}

QZ_INTERPOSE long syscall(long number, ...) noexcept
{
    va_list args;
    va_start(args, number);
    long a[6];
    for (long& value : a) value = va_arg(args, long);
    va_end(args);
    Emulation& emulation = Emulation::instance();
    if (number == SYS_ioctl || number == SYS_mmap) {
        std::unique_lock lock(emulation.mutex);
        if (v4l2emu::EmulatedNode* node = emulation.nodeOf(int(number == SYS_ioctl ? a[0] : a[4]))) {
            if (number == SYS_ioctl)
                return v4l2emu::emulatedIoctl(*node, int(a[0]), static_cast<unsigned long>(a[1]), reinterpret_cast<void*>(a[2]), lock);
            return reinterpret_cast<long>(v4l2emu::emulatedMmap(*node, reinterpret_cast<void*>(a[0]), std::size_t(a[1]), int(a[2]),
                                                                int(a[3]), off_t(a[5])));
        }
    } else if (number == SYS_close) {
        std::lock_guard lock(emulation.mutex);
        emulation.forget(int(a[0]));
    }
    return Real().syscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
