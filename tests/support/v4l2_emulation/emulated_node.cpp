/*
 * Answers V4L2 requests for one open file from a camera description held in memory. Control enters
 * through ioctl: a client picks a mode, requests buffers, queues them by index, starts the stream
 * and dequeues, and each step checks the state the earlier ones left. Time drives delivery: a
 * frame is ready once a buffer is queued and the due time, counted from the stream start, has
 * passed; polling and dequeuing share that one test. Nothing here waits for a frame: a dequeue
 * that comes too early fails with EAGAIN, and the caller decides whether to try again.
 */
#include "tests/support/v4l2_emulation/emulated_node.h"

#include "tests/support/v4l2_emulation/real_calls.h"

#include <linux/videodev2.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace v4l2emu {
namespace {

constexpr std::uint32_t kMaxBuffers = 8;
// The offset is only a key for finding the buffer, so buffers longer than 1 MiB do not collide.
constexpr std::int64_t kOffsetStep = std::int64_t(1) << 20;  // mmap offset of buffer n: n MiB

void copyText(__u8* field, std::size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    // Copying at most size - 1 bytes keeps a terminating zero: a 16-byte field takes 15 characters
    // and longer text is cut.
    std::memcpy(field, text.data(), std::min(size - 1, text.size()));
}

std::size_t pageRounded(std::size_t bytes)
{
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, 614400 stays as it is (150 pages) and 614401 becomes 618496.
    return (bytes + page - 1) / page * page;
}

}  // namespace

std::int64_t MonotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

EmulatedNode::EmulatedNode(const CameraDescription& camera, int fd)
    : m_camera(camera)
    , m_fd(fd)
{
}

EmulatedNode::~EmulatedNode()
{
    releaseBuffers();
}

int EmulatedNode::fail(int error) const
{
    errno = error;
    return -1;
}

bool EmulatedNode::unplugged() const
{
    struct stat info{};
    // Removing the node drops its link count to zero while the open descriptor stays usable, so
    // the count shows the unplugging.
    return ::fstat(m_fd, &info) != 0 || info.st_nlink == 0;
}

std::size_t EmulatedNode::chooseMode(std::uint32_t fourcc, std::uint32_t width, std::uint32_t height) const
{
    // The format asked for (else the first one) at the size asked for, else the nearest in area.
    const auto& modes = m_camera.modes;
    const bool offered = std::any_of(modes.begin(), modes.end(), [&](const Mode& m) { return m.fourcc == fourcc; });
    // Falling back to the first mode's format needs at least one mode, which the description
    // reader demands.
    const std::uint32_t format = offered ? fourcc : modes.front().fourcc;
    const std::int64_t wanted = std::int64_t(width) * height;
    std::size_t best = modes.size();
    std::int64_t bestDistance = 0;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        if (modes[i].fourcc != format) continue;
        const std::int64_t distance = std::abs(std::int64_t(modes[i].width) * modes[i].height - wanted);
        // The strict comparison lets the earlier mode win a tie. Asked for 800 x 600 (480000
        // pixels), 640 x 480 is 172800 away and 1280 x 720 is 441600 away, so the first is chosen.
        if (best == modes.size() || distance < bestDistance) best = i, bestDistance = distance;
    }
    return best;
}

void EmulatedNode::describeFormat(std::size_t modeIndex, void* arg) const
{
    const Mode& m = m_camera.modes[modeIndex];
    auto& pix = static_cast<v4l2_format*>(arg)->fmt.pix;
    std::memset(&pix, 0, sizeof pix);
    pix.width = m.width;
    pix.height = m.height;
    pix.pixelformat = m.fourcc;
    pix.field = V4L2_FIELD_NONE;
    // A compressed picture has no fixed line length, hence 0.
    pix.bytesperline = m.fourcc == V4L2_PIX_FMT_YUYV ? m.width * 2 : 0;
    pix.sizeimage = m.bufferBytes();
    pix.colorspace = V4L2_COLORSPACE_SRGB;
}

std::int64_t EmulatedNode::dueTime(std::uint64_t sequence) const
{
    // The first frame is due one period after the start: at 15 frames a second, sequence 0 comes
    // after 66666666 ns. Multiplying before dividing keeps rounding from adding up, so sequence 14
    // is due at exactly one second.
    return m_streamStartNs + std::int64_t(sequence + 1) * 1000000000 / mode().rate;
}

short EmulatedNode::readiness(std::int64_t nowNs, std::int64_t& dueNs) const
{
    dueNs = -1;
    if (unplugged() || !m_streaming) return POLLERR | POLLHUP;
    if (m_queue.empty()) return 0;
    // The sequence moves on only when a frame is dequeued, so a slow client finds overdue frames
    // ready at once and none is skipped.
    dueNs = dueTime(m_sequence);
    return nowNs >= dueNs ? POLLIN | POLLRDNORM : 0;
}

int EmulatedNode::bufferMemory(std::int64_t offset, std::size_t length) const
{
    if (unplugged()) return fail(ENODEV);
    const std::size_t index = std::size_t(offset / kOffsetStep);
    // Only the exact start of a buffer is accepted: 2097152 is buffer 2, and one byte more is
    // refused. A negative offset becomes a huge index and fails the range check.
    if (offset % kOffsetStep != 0 || index >= m_buffers.size() || length > m_buffers[index].length) return fail(EINVAL);
    // The buffer keeps ownership of this descriptor; the caller maps it but must not close it.
    return m_buffers[index].memory;
}

void EmulatedNode::releaseBuffers()
{
    for (const Buffer& b : m_buffers) {
        if (b.view) ::munmap(b.view, b.length);
        // The real close is called because the interposed one locks the emulation's mutex, which
        // is already held when a request or a close leads here; going through it would deadlock.
        if (b.memory >= 0) Real().close(b.memory);
    }
    m_buffers.clear();
    m_queue.clear();
}

int EmulatedNode::requestBuffers(void* arg)
{
    auto* request = static_cast<v4l2_requestbuffers*>(arg);
    if (request->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || request->memory != V4L2_MEMORY_MMAP) return fail(EINVAL);
    if (m_streaming) return fail(EBUSY);
    releaseBuffers();
    // The old buffers are gone by now, so a count of 0 just frees them. A count above 8 is
    // lowered, and the client learns the granted number from the same field.
    const std::uint32_t count = std::min(request->count, kMaxBuffers);
    const std::size_t length = pageRounded(mode().bufferBytes());
    for (std::uint32_t i = 0; i < count; ++i) {
        Buffer b;
        b.length = length;
        b.memory = ::memfd_create("v4l2-emulation-buffer", MFD_CLOEXEC);
        if (b.memory < 0 || ::ftruncate(b.memory, off_t(length)) != 0) {
            // This buffer is not in m_buffers yet, so releaseBuffers would miss its descriptor.
            if (b.memory >= 0) Real().close(b.memory);
            releaseBuffers();
            return fail(ENOMEM);
        }
        void* view = Real().mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, b.memory, 0);
        b.view = view == MAP_FAILED ? nullptr : static_cast<unsigned char*>(view);
        // Stored before the view is checked, so that releaseBuffers also closes this descriptor if
        // mapping failed.
        m_buffers.push_back(b);
        if (!b.view) {
            releaseBuffers();
            return fail(ENOMEM);
        }
    }
    request->count = count;
    request->capabilities = V4L2_BUF_CAP_SUPPORTS_MMAP;
    return 0;
}

int EmulatedNode::dequeue(void* arg)
{
    auto* buffer = static_cast<v4l2_buffer*>(arg);
    if (buffer->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || !m_streaming) return fail(EINVAL);
    std::int64_t due = 0;
    // The due time found here becomes the timestamp below, so frames stay evenly spaced even when
    // the client collects them late.
    if (!(readiness(MonotonicNs(), due) & POLLIN)) return fail(EAGAIN);
    const std::uint32_t index = m_queue.front();
    m_queue.pop_front();
    Buffer& b = m_buffers[index];
    b.queued = false;
    // The frames repeat: with three of them, sequence 4 serves frame 1.
    const std::vector<unsigned char>& frame = mode().frames[m_sequence % mode().frames.size()];
    std::memcpy(b.view, frame.data(), frame.size());
    std::memset(buffer, 0, sizeof *buffer);
    buffer->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer->memory = V4L2_MEMORY_MMAP;
    buffer->index = index;
    buffer->bytesused = std::uint32_t(frame.size());
    buffer->length = std::uint32_t(b.length);
    buffer->m.offset = std::uint32_t(index * kOffsetStep);
    // The queued flag is absent because the buffer now belongs to the client until it queues it
    // again.
    buffer->flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC | V4L2_BUF_FLAG_TSTAMP_SRC_EOF;
    buffer->field = V4L2_FIELD_NONE;
    buffer->timestamp.tv_sec = due / 1000000000;
    // The remainder is turned into microseconds: 5066666666 ns gives 5 s and 66666 us.
    buffer->timestamp.tv_usec = due % 1000000000 / 1000;
    buffer->sequence = std::uint32_t(m_sequence++);
    return 0;
}

int EmulatedNode::ioctl(unsigned long request, void* arg)
{
    // Checked before anything else, so an unplugged camera answers ENODEV even to a malformed
    // request.
    if (unplugged()) return fail(ENODEV);
    if (!arg) return fail(EFAULT);
    switch (request) {
    case VIDIOC_QUERYCAP: {
        auto* cap = static_cast<v4l2_capability*>(arg);
        std::memset(cap, 0, sizeof *cap);
        copyText(cap->driver, sizeof cap->driver, "qz_v4l2_emulation");
        copyText(cap->card, sizeof cap->card, m_camera.card);
        copyText(cap->bus_info, sizeof cap->bus_info, m_camera.bus);
        cap->version = (6 << 16) | (1 << 8);  // 6.1.0
        cap->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        cap->capabilities = cap->device_caps | V4L2_CAP_DEVICE_CAPS;
        return 0;
    }
    case VIDIOC_ENUM_FMT: {
        auto* desc = static_cast<v4l2_fmtdesc*>(arg);
        if (desc->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return fail(EINVAL);
        std::vector<std::uint32_t> formats;
        for (const Mode& m : m_camera.modes)
            if (std::find(formats.begin(), formats.end(), m.fourcc) == formats.end()) formats.push_back(m.fourcc);
        if (desc->index >= formats.size()) return fail(EINVAL);
        // Saved first, because clearing the struct wipes the index the client sent.
        const std::uint32_t index = desc->index;
        std::memset(desc, 0, sizeof *desc);
        desc->index = index;
        desc->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        desc->pixelformat = formats[index];
        const bool jpeg = formats[index] == V4L2_PIX_FMT_MJPEG;
        desc->flags = jpeg ? V4L2_FMT_FLAG_COMPRESSED : 0;
        copyText(desc->description, sizeof desc->description, jpeg ? "Motion-JPEG" : "YUYV 4:2:2");
        return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
        auto* size = static_cast<v4l2_frmsizeenum*>(arg);
        std::uint32_t seen = 0;
        for (const Mode& m : m_camera.modes) {
            // The counter moves only for modes of the requested format. With modes YUYV, MJPG,
            // YUYV, index 1 of YUYV is the third mode.
            if (m.fourcc != size->pixel_format || seen++ != size->index) continue;
            size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            size->discrete = {m.width, m.height};
            return 0;
        }
        return fail(EINVAL);
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
        auto* interval = static_cast<v4l2_frmivalenum*>(arg);
        for (const Mode& m : m_camera.modes) {
            if (m.fourcc != interval->pixel_format || m.width != interval->width || m.height != interval->height) continue;
            // Each size has a single rate, so index 1 already ends the enumeration.
            if (interval->index != 0) break;
            interval->type = V4L2_FRMIVAL_TYPE_DISCRETE;
            interval->discrete = {1, m.rate};
            return 0;
        }
        return fail(EINVAL);
    }
    case VIDIOC_G_FMT:
    case VIDIOC_TRY_FMT:
    case VIDIOC_S_FMT: {
        auto* format = static_cast<v4l2_format*>(arg);
        if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return fail(EINVAL);
        if (request == VIDIOC_G_FMT) {
            describeFormat(m_mode, format);
            return 0;
        }
        const auto& pix = format->fmt.pix;
        // The wish must be read before describeFormat overwrites the same struct with the answer.
        // An unknown format or size is no error: the client gets the closest mode and has to look
        // at what came back.
        const std::size_t chosen = chooseMode(pix.pixelformat, pix.width, pix.height);
        if (request == VIDIOC_S_FMT) {
            // Existing buffers were sized for the current mode, and a larger frame would not fit
            // them. The client must first free them by requesting zero buffers.
            if (!m_buffers.empty()) return fail(EBUSY);
            m_mode = chosen;
        }
        describeFormat(chosen, format);
        return 0;
    }
    case VIDIOC_G_PARM:
    case VIDIOC_S_PARM: {
        auto* parm = static_cast<v4l2_streamparm*>(arg);
        if (parm->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return fail(EINVAL);
        if (request == VIDIOC_S_PARM && m_streaming) return fail(EBUSY);
        // Each mode has one rate: whatever is asked for, that is the rate.
        std::memset(&parm->parm.capture, 0, sizeof parm->parm.capture);
        parm->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
        parm->parm.capture.timeperframe = {1, mode().rate};
        parm->parm.capture.readbuffers = kMaxBuffers;
        return 0;
    }
    case VIDIOC_REQBUFS:
        return requestBuffers(arg);
    case VIDIOC_QUERYBUF:
    case VIDIOC_QBUF: {
        auto* buffer = static_cast<v4l2_buffer*>(arg);
        if (buffer->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer->index >= m_buffers.size()) return fail(EINVAL);
        Buffer& b = m_buffers[buffer->index];
        if (request == VIDIOC_QBUF) {
            // A second queuing is refused, since the index would stand in m_queue twice and one
            // buffer would be handed out for two frames.
            if (buffer->memory != V4L2_MEMORY_MMAP || b.queued) return fail(EINVAL);
            b.queued = true;
            m_queue.push_back(buffer->index);
        }
        buffer->memory = V4L2_MEMORY_MMAP;
        buffer->length = std::uint32_t(b.length);
        buffer->m.offset = std::uint32_t(buffer->index * kOffsetStep);
        // Computed after the queuing above, so both requests report the state as it is now.
        buffer->flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC | (b.queued ? V4L2_BUF_FLAG_QUEUED : 0);
        return 0;
    }
    case VIDIOC_DQBUF:
        return dequeue(arg);
    case VIDIOC_STREAMON:
    case VIDIOC_STREAMOFF: {
        if (*static_cast<const int*>(arg) != V4L2_BUF_TYPE_VIDEO_CAPTURE) return fail(EINVAL);
        if (request == VIDIOC_STREAMOFF) {
            m_streaming = false;
            // Stopping hands all buffers back unfilled but keeps their memory; they must be queued
            // again before frames can come. It also succeeds when no stream is running.
            m_queue.clear();
            for (Buffer& b : m_buffers) b.queued = false;
            return 0;
        }
        if (m_buffers.empty()) return fail(EINVAL);
        // Starting a running stream again changes nothing, so the clock and the sequence do not
        // jump back. Buffers must exist by now, but may be queued later.
        if (!m_streaming) {
            m_streaming = true;
            m_streamStartNs = MonotonicNs();
            m_sequence = 0;
        }
        return 0;
    }
    case VIDIOC_ENUMINPUT: {
        auto* input = static_cast<v4l2_input*>(arg);
        if (input->index != 0) return fail(EINVAL);
        std::memset(input, 0, sizeof *input);
        copyText(input->name, sizeof input->name, "Camera 1");
        input->type = V4L2_INPUT_TYPE_CAMERA;
        return 0;
    }
    case VIDIOC_G_INPUT:
        *static_cast<int*>(arg) = 0;
        return 0;
    case VIDIOC_S_INPUT:
        return *static_cast<const int*>(arg) == 0 ? 0 : fail(EINVAL);
    case VIDIOC_ENUMSTD:
    case VIDIOC_G_STD:
        return fail(ENODATA);  // a camera has no television standard
    case VIDIOC_QUERYCTRL:
    case VIDIOC_QUERY_EXT_CTRL:
    case VIDIOC_QUERYMENU:
    case VIDIOC_G_CTRL:
    case VIDIOC_S_CTRL:
    case VIDIOC_G_EXT_CTRLS:
    case VIDIOC_S_EXT_CTRLS:
    case VIDIOC_TRY_EXT_CTRLS:
    case VIDIOC_ENUMAUDIO:
    case VIDIOC_G_AUDIO:
    case VIDIOC_G_TUNER:
        return fail(EINVAL);  // no controls, no sound inputs, no tuner
    default:
        // Tells the client that the request itself is unknown here, unlike the EINVAL above for
        // features the camera lacks.
        return fail(ENOTTY);
    }
}

}  // namespace v4l2emu
