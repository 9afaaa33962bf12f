// Camera frames as the capture engine converts them: the first byte picks a format the camera
// negotiated (MJPEG or YUYV at a size cameras offer), the rest is the buffer the camera filled. As
// on a camera, the bytes used never exceed the buffer the driver sized for the format.
#include "platform/shutterbox/frame_converter.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

struct Geometry {
    std::uint32_t width, height;
};

constexpr Geometry kSizes[] = {{160, 90}, {160, 120}, {176, 144}, {320, 240},
                               {352, 288}, {640, 480}, {1280, 720}, {1920, 1080}};

v4l2_format negotiated(std::uint8_t choice)
{
    const Geometry size = kSizes[(choice >> 1) % std::size(kSizes)];
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = size.width;
    format.fmt.pix.height = size.height;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    format.fmt.pix.colorspace = V4L2_COLORSPACE_SRGB;
    if (choice & 1) {
        // What UVC drivers give a compressed format: no line length, a buffer of a raw frame's size.
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_MJPEG;
        format.fmt.pix.sizeimage = size.width * size.height * 2;
    } else {
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
        format.fmt.pix.bytesperline = size.width * 2;
        format.fmt.pix.sizeimage = format.fmt.pix.bytesperline * size.height;
    }
    return format;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    static shutterbox::FrameConverter converter;
    const v4l2_format format = negotiated(data[0]);
    const std::size_t used = std::min<std::size_t>(size - 1, format.fmt.pix.sizeimage);
    QImage frame;
    converter.toBgr(format, data + 1, used, frame);
    return 0;
}
