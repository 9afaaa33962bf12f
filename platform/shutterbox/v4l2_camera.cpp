#include "platform/shutterbox/v4l2_camera.h"

#include "platform/shutterbox/log.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <libv4l2.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace shutterbox {
namespace {

constexpr __u32 kBufferCount = 4;

int xioctl(int fd, unsigned long request, void* arg)
{
    int r;
    do r = v4l2_ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

bool isLoss(int error)
{
    return error == ENODEV || error == ENXIO || error == EIO;
}

double rateOf(const v4l2_fract& interval)
{
    return interval.numerator ? double(interval.denominator) / interval.numerator : 0;
}

// Sizes offered in steps: the common picture sizes inside the range.
std::vector<FrameSize> steppedSizes(const v4l2_frmsize_stepwise& range)
{
    static const FrameSize kCommon[] = {{160, 120}, {320, 240}, {640, 480}, {800, 600}, {1024, 768},
                                        {1280, 720}, {1280, 960}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    std::vector<FrameSize> sizes;
    for (const FrameSize& s : kCommon) {
        if (s.width < int(range.min_width) || s.width > int(range.max_width)) continue;
        if (s.height < int(range.min_height) || s.height > int(range.max_height)) continue;
        if (range.step_width > 1 && (s.width - range.min_width) % range.step_width) continue;
        if (range.step_height > 1 && (s.height - range.min_height) % range.step_height) continue;
        sizes.push_back(s);
    }
    return sizes;
}

}  // namespace

std::unique_ptr<V4l2Camera> V4l2Camera::Open(const QString& path)
{
    const int raw = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (raw < 0) {
        qCDebug(lcShutterbox) << "cannot open" << path << std::strerror(errno);
        return nullptr;
    }
    // libv4l2 passes frames through untouched; we convert them ourselves.
    const int fd = v4l2_fd_open(raw, V4L2_DISABLE_CONVERSION);
    if (fd < 0) {
        ::close(raw);
        return nullptr;
    }
    std::unique_ptr<V4l2Camera> camera(new V4l2Camera(fd));
    if (!camera->m_converter.isValid() || camera->m_sizes.empty()) {
        qCDebug(lcShutterbox) << path << "offers no frame size that can be shown";
        return nullptr;
    }
    return camera;
}

V4l2Camera::V4l2Camera(int fd)
    : m_fd(fd)
    , m_converter(fd)
{
    readModes();
    v4l2_format current{};
    current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(m_fd, VIDIOC_G_FMT, &current) == 0)
        configure({int(current.fmt.pix.width), int(current.fmt.pix.height)}, 0);
    else if (!m_sizes.empty())
        configure(m_sizes.front(), 0);
}

V4l2Camera::~V4l2Camera()
{
    stop();
    v4l2_close(m_fd);
}

void V4l2Camera::readModes()
{
    for (__u32 f = 0;; ++f) {
        v4l2_fmtdesc desc{};
        desc.index = f;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (xioctl(m_fd, VIDIOC_ENUM_FMT, &desc) < 0) break;
        std::vector<FrameSize> sizes;
        for (__u32 s = 0;; ++s) {
            v4l2_frmsizeenum size{};
            size.index = s;
            size.pixel_format = desc.pixelformat;
            if (xioctl(m_fd, VIDIOC_ENUM_FRAMESIZES, &size) < 0) break;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                sizes.push_back({int(size.discrete.width), int(size.discrete.height)});
            } else {
                sizes = steppedSizes(size.stepwise);
                break;
            }
        }
        for (const FrameSize& size : sizes) {
            Mode mode{desc.pixelformat, size, {}};
            for (__u32 i = 0;; ++i) {
                v4l2_frmivalenum interval{};
                interval.index = i;
                interval.pixel_format = desc.pixelformat;
                interval.width = __u32(size.width);
                interval.height = __u32(size.height);
                if (xioctl(m_fd, VIDIOC_ENUM_FRAMEINTERVALS, &interval) < 0) break;
                if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
                    mode.intervals.push_back(interval.discrete);
                } else {
                    // A range: offer 30, 15 and the slowest the device allows.
                    for (const v4l2_fract f : {v4l2_fract{1, 30}, v4l2_fract{1, 15}, interval.stepwise.max}) {
                        const double r = rateOf(f);
                        if (r >= rateOf(interval.stepwise.max) - 1e-6 && r <= rateOf(interval.stepwise.min) + 1e-6)
                            mode.intervals.push_back(f);
                    }
                    break;
                }
            }
            if (mode.intervals.empty()) mode.intervals.push_back({1, 30});
            m_modes.push_back(mode);
            if (std::find(m_sizes.begin(), m_sizes.end(), size) == m_sizes.end()) m_sizes.push_back(size);
        }
    }
}

const V4l2Camera::Mode* V4l2Camera::modeFor(FrameSize size, double rate, v4l2_fract& interval) const
{
    // Of the pixel formats at this size, the one that comes nearest the wanted rate; on a tie the
    // format the camera lists first (uncompressed before MJPEG on most cameras).
    const double target = rate > 0 ? rate : 30;
    const Mode* best = nullptr;
    double bestScore = -1;
    for (const Mode& mode : m_modes) {
        if (!(mode.size == size)) continue;
        std::vector<double> rates;
        for (const v4l2_fract& f : mode.intervals) rates.push_back(rateOf(f));
        const double chosen = NearestRate(rates, rate);
        const double score = std::min(chosen, target);
        if (score > bestScore + 1e-6) {
            bestScore = score;
            best = &mode;
            for (const v4l2_fract& f : mode.intervals)
                if (std::abs(rateOf(f) - chosen) < 1e-6) interval = f;
        }
    }
    return best;
}

double V4l2Camera::currentRate() const
{
    return rateOf(m_current.interval);
}

bool V4l2Camera::configure(FrameSize wanted, double rate)
{
    if (m_streaming) return false;
    const FrameSize size = NearestSize(m_sizes, wanted);
    v4l2_fract interval{1, 30};
    const Mode* mode = modeFor(size, rate, interval);
    if (!mode) return false;
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = __u32(size.width);
    format.fmt.pix.height = __u32(size.height);
    format.fmt.pix.pixelformat = mode->pixelFormat;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    if (xioctl(m_fd, VIDIOC_S_FMT, &format) < 0) {
        qCDebug(lcShutterbox) << "format not accepted:" << size.width << size.height << std::strerror(errno);
        return false;
    }
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parm.parm.capture.timeperframe = interval;
    if (xioctl(m_fd, VIDIOC_S_PARM, &parm) == 0 && parm.parm.capture.timeperframe.numerator)
        interval = parm.parm.capture.timeperframe;
    m_current.format = format;
    m_current.size = {int(format.fmt.pix.width), int(format.fmt.pix.height)};
    m_current.interval = interval;
    return true;
}

bool V4l2Camera::start()
{
    if (m_streaming) return true;
    v4l2_requestbuffers request{};
    request.count = kBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (xioctl(m_fd, VIDIOC_REQBUFS, &request) < 0 || request.count == 0) return false;
    for (__u32 i = 0; i < request.count; ++i) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = i;
        if (xioctl(m_fd, VIDIOC_QUERYBUF, &buffer) < 0) break;
        void* start = v4l2_mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, buffer.m.offset);
        if (start == MAP_FAILED) break;
        m_buffers.push_back({start, buffer.length});
        if (xioctl(m_fd, VIDIOC_QBUF, &buffer) < 0) break;
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (m_buffers.size() != request.count || xioctl(m_fd, VIDIOC_STREAMON, &type) < 0) {
        qCDebug(lcShutterbox) << "streaming did not start:" << std::strerror(errno);
        releaseBuffers();
        return false;
    }
    m_streaming = true;
    return true;
}

void V4l2Camera::stop()
{
    if (!m_streaming) return;
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    xioctl(m_fd, VIDIOC_STREAMOFF, &type);
    m_streaming = false;
    releaseBuffers();
}

void V4l2Camera::releaseBuffers()
{
    for (const Buffer& b : m_buffers) v4l2_munmap(b.start, b.length);
    m_buffers.clear();
    v4l2_requestbuffers request{};
    request.count = 0;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    xioctl(m_fd, VIDIOC_REQBUFS, &request);
}

bool V4l2Camera::requeue(v4l2_buffer buffer, ReadStatus& failure)
{
    if (xioctl(m_fd, VIDIOC_QBUF, &buffer) == 0) return true;
    failure = isLoss(errno) ? ReadStatus::Lost : ReadStatus::Failed;
    return false;
}

ReadStatus V4l2Camera::read(Frame& frame, int timeoutMs)
{
    if (!m_streaming) return ReadStatus::Failed;
    pollfd p{m_fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready == 0 || (ready < 0 && errno == EINTR)) return ReadStatus::Timeout;
    if (ready < 0) return ReadStatus::Failed;

    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    if (xioctl(m_fd, VIDIOC_DQBUF, &buffer) < 0) {
        if (errno == EAGAIN) return ReadStatus::Timeout;
        return isLoss(errno) ? ReadStatus::Lost : ReadStatus::Failed;
    }
    if (buffer.index >= m_buffers.size()) return ReadStatus::Failed;
    const std::int64_t now = MonotonicMicroseconds();
    const Buffer& mapped = m_buffers[buffer.index];
    const std::size_t used = std::min<std::size_t>(buffer.bytesused, mapped.length);
    const bool damaged = (buffer.flags & V4L2_BUF_FLAG_ERROR) || used == 0;
    const bool converted =
        !damaged && m_converter.toBgr(m_current.format, static_cast<const unsigned char*>(mapped.start), used, frame.image);
    ReadStatus failure = ReadStatus::Failed;
    if (!requeue(buffer, failure)) return failure;
    if (!converted) return ReadStatus::Timeout;  // a torn frame is skipped, the next one comes
    frame.timestampUs = now;
    return ReadStatus::Frame;
}

}  // namespace shutterbox
