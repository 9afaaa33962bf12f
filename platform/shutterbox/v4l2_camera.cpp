/*
 * Drives a V4L2 capture device and delivers its frames as BGR images. Construction lists the modes
 * and applies a first format, configure() picks a mode and records what the driver settled on, and
 * start() maps the buffers and queues them. A read() first retries buffers that failed to go back,
 * then waits, dequeues one, converts it and requeues it. The withDriver flag tells which buffers
 * the driver holds, and m_streaming keeps configure() out until stop() has released them.
 */
#include "platform/shutterbox/v4l2_camera.h"

#include "platform/shutterbox/log.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace shutterbox {
namespace {

constexpr __u32 kBufferCount = 4;
// A buffer that the driver refuses this many times in a row is given up.
constexpr int kRequeueAttempts = 5;
// The pause between attempts while the driver holds no buffer (no frame can come meanwhile).
constexpr int kRequeuePauseMs = 10;

// These errors are taken to mean that the device itself is gone, so read() reports Lost for them.
bool isLoss(int error)
{
    return error == ENODEV || error == ENXIO || error == EIO;
}

// A rate is the inverse of its interval: 1/30 s gives 30. A zero numerator gives 0 instead of a
// division by zero.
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
        // Steps count from the minimum, not from zero: with a minimum of 160 and a step of 16, a
        // width of 800 fits because 640 divides by 16. The range checks above keep this unsigned
        // subtraction from wrapping.
        if (range.step_width > 1 && (s.width - range.min_width) % range.step_width) continue;
        if (range.step_height > 1 && (s.height - range.min_height) % range.step_height) continue;
        sizes.push_back(s);
    }
    return sizes;
}

}  // namespace

std::unique_ptr<V4l2Camera> V4l2Camera::Open(const QString& path)
{
    std::unique_ptr<V4l2DeviceIo> io = OpenV4l2Node(path);
    return io ? Open(std::move(io), path) : nullptr;
}

std::unique_ptr<V4l2Camera> V4l2Camera::Open(std::unique_ptr<V4l2DeviceIo> io, const QString& name)
{
    std::unique_ptr<V4l2Camera> camera(new V4l2Camera(std::move(io)));
    if (!camera->m_converter.isValid() || camera->m_sizes.empty()) {
        qCDebug(lcShutterbox) << name << "offers no frame size that can be shown";
        return nullptr;
    }
    return camera;
}

// m_io is declared before m_converter, so the descriptor can be read from it here. The body keeps
// the device near its present size, or takes the first listed size when the device does not tell;
// the rate of 0 leaves modeFor() to aim at 30.
V4l2Camera::V4l2Camera(std::unique_ptr<V4l2DeviceIo> io)
    : m_io(std::move(io))
    , m_converter(m_io->descriptor())
{
    readModes();
    v4l2_format current{};
    current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (m_io->ioctl(VIDIOC_G_FMT, &current) == 0)
        configure({int(current.fmt.pix.width), int(current.fmt.pix.height)}, 0);
    else if (!m_sizes.empty())
        configure(m_sizes.front(), 0);
}

V4l2Camera::~V4l2Camera()
{
    stop();
}

void V4l2Camera::readModes()
{
    for (__u32 f = 0;; ++f) {
        v4l2_fmtdesc desc{};
        desc.index = f;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (m_io->ioctl(VIDIOC_ENUM_FMT, &desc) < 0) break;
        std::vector<FrameSize> sizes;
        for (__u32 s = 0;; ++s) {
            v4l2_frmsizeenum size{};
            size.index = s;
            size.pixel_format = desc.pixelformat;
            if (m_io->ioctl(VIDIOC_ENUM_FRAMESIZES, &size) < 0) break;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                sizes.push_back({int(size.discrete.width), int(size.discrete.height)});
            } else {
                // One stepwise answer describes the whole range, so there is no next index to ask
                // for. If none of the common sizes fits, this pixel format adds no mode.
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
                if (m_io->ioctl(VIDIOC_ENUM_FRAMEINTERVALS, &interval) < 0) break;
                if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
                    mode.intervals.push_back(interval.discrete);
                } else {
                    // A range: offer 30, 15 and the slowest the device allows.
                    for (const v4l2_fract f : {v4l2_fract{1, 30}, v4l2_fract{1, 15}, interval.stepwise.max}) {
                        const double r = rateOf(f);
                        // The longest interval is the slowest rate, so stepwise.max gives the
                        // lower bound and stepwise.min the upper. For intervals from 1/20 to 1/5,
                        // the rate 30 is dropped while 15 and 5 stay.
                        if (r >= rateOf(interval.stepwise.max) - 1e-6 && r <= rateOf(interval.stepwise.min) + 1e-6)
                            mode.intervals.push_back(f);
                    }
                    break;
                }
            }
            // A device that lists no intervals is assumed to run at 30, so that modeFor() has a
            // rate to score.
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
        // The score is capped at the target, so a faster rate than wanted earns nothing extra.
        // With 30 wanted, a mode whose chosen rate is 10 scores 10 and loses to one that scores
        // 30, whatever their order.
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
    // The mapped buffers belong to the current format, so the caller has to stop() before changing
    // it.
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
    // VIDIOC_S_FMT writes back the format the driver really set, which may differ from the
    // request. That is why m_current is filled from the struct below and not from `size`.
    if (m_io->ioctl(VIDIOC_S_FMT, &format) < 0) {
        qCDebug(lcShutterbox) << "format not accepted:" << size.width << size.height << std::strerror(errno);
        return false;
    }
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parm.parm.capture.timeperframe = interval;
    // Setting the interval is optional: if the driver refuses or answers with a zero numerator,
    // the requested interval stays on record and configure() still succeeds.
    if (m_io->ioctl(VIDIOC_S_PARM, &parm) == 0 && parm.parm.capture.timeperframe.numerator)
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
    // The driver may grant another number of buffers than asked for, and the loop below follows
    // the count it wrote back.
    if (m_io->ioctl(VIDIOC_REQBUFS, &request) < 0 || request.count == 0) return false;
    for (__u32 i = 0; i < request.count; ++i) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = i;
        if (m_io->ioctl(VIDIOC_QUERYBUF, &buffer) < 0) break;
        void* start = m_io->map(buffer.length, buffer.m.offset);
        if (!start) break;
        // The buffer is recorded before it is queued, so that releaseBuffers() also unmaps one
        // whose queueing fails.
        m_buffers.push_back({start, buffer.length});
        if (m_io->ioctl(VIDIOC_QBUF, &buffer) < 0) break;
        m_buffers.back().withDriver = true;
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Streaming is switched on only when each granted buffer has been mapped; otherwise whatever
    // was mapped is given back.
    if (m_buffers.size() != request.count || m_io->ioctl(VIDIOC_STREAMON, &type) < 0) {
        qCDebug(lcShutterbox) << "streaming did not start:" << std::strerror(errno);
        releaseBuffers();
        return false;
    }
    m_streaming = true;
    return true;
}

// Does nothing when not streaming, so the destructor can call it after an earlier stop(). The
// stream is switched off before the buffers are unmapped, because until then the driver may still
// fill them.
void V4l2Camera::stop()
{
    if (!m_streaming) return;
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    m_io->ioctl(VIDIOC_STREAMOFF, &type);
    m_streaming = false;
    releaseBuffers();
}

void V4l2Camera::releaseBuffers()
{
    for (const Buffer& b : m_buffers) m_io->unmap(b.start, b.length);
    m_buffers.clear();
    // A request for zero buffers frees the driver's allocation. It comes after the unmapping
    // because a driver may refuse to free buffers that are still mapped.
    v4l2_requestbuffers request{};
    request.count = 0;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    m_io->ioctl(VIDIOC_REQBUFS, &request);
}

bool V4l2Camera::requeue(std::size_t index)
{
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = __u32(index);
    Buffer& b = m_buffers[index];
    // Callers examine errno straight after a failure, so nothing that could change it should be
    // added after this call.
    b.withDriver = m_io->ioctl(VIDIOC_QBUF, &buffer) == 0;
    b.failedRequeues = b.withDriver ? 0 : b.failedRequeues + 1;
    return b.withDriver;
}

bool V4l2Camera::anyBufferWithDriver() const
{
    return std::any_of(m_buffers.begin(), m_buffers.end(), [](const Buffer& b) { return b.withDriver; });
}

// Gives each buffer that is neither queued nor abandoned one more try per read(). The failed
// requeue in read() counts as the first, so a buffer that keeps failing is abandoned at the fourth
// retry, when its count reaches 5. Streaming goes on as long as one buffer is not abandoned.
bool V4l2Camera::retryRequeues()
{
    bool usable = false;
    for (std::size_t i = 0; i < m_buffers.size(); ++i) {
        Buffer& b = m_buffers[i];
        if (!b.withDriver && !b.abandoned && !requeue(i)) {
            if (isLoss(errno)) return false;
            if (b.failedRequeues >= kRequeueAttempts) {
                qCDebug(lcShutterbox) << "buffer" << i << "would not go back to the camera:" << std::strerror(errno);
                b.abandoned = true;
            }
        }
        usable = usable || !b.abandoned;
    }
    if (!usable) qCDebug(lcShutterbox) << "no buffer left to stream with";
    return usable;
}

ReadStatus V4l2Camera::read(Frame& frame, int timeoutMs)
{
    if (!m_streaming) return ReadStatus::Failed;
    if (!retryRequeues()) return ReadStatus::Lost;
    if (!anyBufferWithDriver()) {
        // No frame can come until a buffer goes back, so there is nothing to wait for.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, kRequeuePauseMs)));
        return ReadStatus::Timeout;
    }
    const int ready = m_io->waitForFrame(timeoutMs);
    if (ready == 0) return ReadStatus::Timeout;
    if (ready < 0) return ReadStatus::Failed;

    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    if (m_io->ioctl(VIDIOC_DQBUF, &buffer) < 0) {
        // The wait can end without a frame being there to dequeue; that is no fault of the device,
        // so the caller may simply read again.
        if (errno == EAGAIN) return ReadStatus::Timeout;
        return isLoss(errno) ? ReadStatus::Lost : ReadStatus::Failed;
    }
    if (buffer.index >= m_buffers.size()) return ReadStatus::Failed;
    // The time is taken before the conversion, so that the time spent decoding does not shift the
    // timestamp.
    const std::int64_t now = MonotonicMicroseconds();
    Buffer& mapped = m_buffers[buffer.index];
    mapped.withDriver = false;
    // The byte count comes from the driver, so it is limited to the mapped length to keep the
    // converter inside the mapping.
    const std::size_t used = std::min<std::size_t>(buffer.bytesused, mapped.length);
    const bool damaged = (buffer.flags & V4L2_BUF_FLAG_ERROR) || used == 0;
    // The conversion has to finish before the requeue below, since from then on the driver may
    // overwrite the buffer.
    const bool converted =
        !damaged && m_converter.toBgr(m_current.format, static_cast<const unsigned char*>(mapped.start), used, frame.image);
    // A buffer that does not go back now is tried again at the next read.
    if (!requeue(buffer.index) && isLoss(errno)) return ReadStatus::Lost;
    if (!converted) return ReadStatus::Timeout;  // a torn frame is skipped, the next one comes
    frame.timestampUs = now;
    return ReadStatus::Frame;
}

}  // namespace shutterbox
