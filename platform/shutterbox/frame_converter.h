// Camera frames (MJPEG, YUYV and the other formats libv4lconvert reads) converted to 24-bit BGR.
#pragma once

#include <QImage>

#include <linux/videodev2.h>

#include <cstddef>
#include <vector>

struct v4lconvert_data;

namespace shutterbox {

class FrameConverter {
public:
    // For an opened device: the converter applies the device's known quirks (sensors mounted
    // upside down and the like). -1 is no device.
    explicit FrameConverter(int deviceFd);
    // For frames that come from no device.
    FrameConverter();
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    bool isValid() const { return m_data != nullptr; }
    // Converts one frame laid out as `format` says into `out` (Format_BGR888 of the frame's size);
    // false when the frame is damaged or its format cannot be read.
    bool toBgr(const v4l2_format& format, const unsigned char* data, std::size_t size, QImage& out);

private:
    v4lconvert_data* m_data = nullptr;
    std::vector<unsigned char> m_scratch;
};

}  // namespace shutterbox
