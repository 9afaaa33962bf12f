#include "platform/shutterbox/frame_converter.h"

#include "platform/shutterbox/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <libv4l-plugin.h>
#include <libv4lconvert.h>

namespace shutterbox {
namespace {

// A device that answers only the capability query: enough for libv4lconvert to convert frames
// handed to it, with no device behind them.
int detachedIoctl(void*, int, unsigned long request, void* arg)
{
    if (request == VIDIOC_QUERYCAP) {
        auto* cap = static_cast<v4l2_capability*>(arg);
        std::memset(cap, 0, sizeof *cap);
        std::strcpy(reinterpret_cast<char*>(cap->driver), "qz-frames");
        std::strcpy(reinterpret_cast<char*>(cap->card), "qz-frames");
        cap->capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_DEVICE_CAPS;
        cap->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        return 0;
    }
    errno = EINVAL;
    return -1;
}

libv4l_dev_ops detachedOps()
{
    libv4l_dev_ops ops{};
    ops.ioctl = detachedIoctl;
    return ops;
}

const libv4l_dev_ops kDetachedOps = detachedOps();

// The bytes a whole frame fills. An uncompressed format (one with a line length) fills the image size
// the driver gave it, all its lines at least; a compressed frame's length varies, so any length may do.
std::size_t wholeFrameBytes(const v4l2_pix_format& pix)
{
    if (pix.bytesperline == 0) return 1;
    return std::max<std::size_t>(pix.sizeimage, std::size_t(pix.bytesperline) * pix.height);
}

}  // namespace

FrameConverter::FrameConverter(int deviceFd)
    : m_data(deviceFd >= 0 ? v4lconvert_create(deviceFd) : v4lconvert_create_with_dev_ops(-1, nullptr, &kDetachedOps))
{
}

FrameConverter::FrameConverter()
    : FrameConverter(-1)
{
}

FrameConverter::~FrameConverter()
{
    if (m_data) v4lconvert_destroy(m_data);
}

bool FrameConverter::toBgr(const v4l2_format& format, const unsigned char* data, std::size_t size, QImage& out)
{
    if (!m_data || !data || size == 0) return false;
    const int width = int(format.fmt.pix.width), height = int(format.fmt.pix.height);
    if (width <= 0 || height <= 0) return false;
    // libv4lconvert reads a whole frame of an uncompressed format whatever length it is given.
    if (size < wholeFrameBytes(format.fmt.pix)) {
        qCDebug(lcShutterbox) << "frame cut short:" << size << "of" << wholeFrameBytes(format.fmt.pix) << "bytes";
        return false;
    }
    v4l2_format target = format;
    target.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
    target.fmt.pix.bytesperline = __u32(width) * 3;
    target.fmt.pix.sizeimage = target.fmt.pix.bytesperline * __u32(height);
    if (out.width() != width || out.height() != height || out.format() != QImage::Format_BGR888 || !out.isDetached())
        out = QImage(width, height, QImage::Format_BGR888);
    if (out.isNull()) return false;
    const std::size_t packedRow = std::size_t(width) * 3;
    const bool packed = std::size_t(out.bytesPerLine()) == packedRow;
    unsigned char* dest = out.bits();
    if (!packed) {
        m_scratch.resize(target.fmt.pix.sizeimage);
        dest = m_scratch.data();
    }
    const int written = v4lconvert_convert(m_data, &format, &target, const_cast<unsigned char*>(data), int(size), dest,
                                           int(target.fmt.pix.sizeimage));
    if (written < int(target.fmt.pix.sizeimage)) {
        qCDebug(lcShutterbox) << "frame not converted:" << v4lconvert_get_error_message(m_data);
        return false;
    }
    if (!packed) {
        for (int y = 0; y < height; ++y) std::memcpy(out.scanLine(y), m_scratch.data() + std::size_t(y) * packedRow, packedRow);
    }
    return true;
}

}  // namespace shutterbox
