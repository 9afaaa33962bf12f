// A V4L2 camera: its pixel formats, sizes and frame intervals, and mmap streaming. Compressed and
// packed frames (MJPEG, YUYV and whatever else libv4lconvert reads) are converted to BGR for display.
#pragma once

#include "platform/shutterbox/frame_converter.h"
#include "platform/shutterbox/frame_source.h"
#include "platform/shutterbox/v4l2_device_io.h"

#include <QString>

#include <linux/videodev2.h>

#include <memory>

namespace shutterbox {

class V4l2Camera final : public FrameSource {
public:
    // Opens the node; null when it cannot be opened or offers nothing that can be shown.
    static std::unique_ptr<V4l2Camera> Open(const QString& path);
    // The camera behind any device calls; null when it offers nothing that can be shown.
    static std::unique_ptr<V4l2Camera> Open(std::unique_ptr<V4l2DeviceIo> io, const QString& name);
    ~V4l2Camera() override;
    V4l2Camera(const V4l2Camera&) = delete;
    V4l2Camera& operator=(const V4l2Camera&) = delete;

    const std::vector<FrameSize>& sizes() const override { return m_sizes; }
    FrameSize currentSize() const override { return m_current.size; }
    double currentRate() const override;
    bool configure(FrameSize size, double rate) override;
    bool start() override;
    void stop() override;
    ReadStatus read(Frame& frame, int timeoutMs) override;
    // The first frames after a start are often dark or torn while the sensor settles.
    int settleFrames() const override { return 3; }

private:
    // One pixel format at one size, with the frame intervals it offers.
    struct Mode {
        __u32 pixelFormat = 0;
        FrameSize size;
        std::vector<v4l2_fract> intervals;
    };
    struct Buffer {
        void* start = nullptr;
        std::size_t length = 0;
        bool withDriver = false;    // queued for the driver to fill
        int failedRequeues = 0;     // in a row
        bool abandoned = false;     // would not go back to the driver
    };

    explicit V4l2Camera(std::unique_ptr<V4l2DeviceIo> io);
    void readModes();
    const Mode* modeFor(FrameSize size, double rate, v4l2_fract& interval) const;
    // Hands a buffer back to the driver; false, with errno set, when that failed.
    bool requeue(std::size_t index);
    // Tries again to hand back the buffers that did not go back before; false when the stream
    // cannot go on (the device is gone, or no buffer is left to stream with).
    bool retryRequeues();
    bool anyBufferWithDriver() const;
    void releaseBuffers();

    std::unique_ptr<V4l2DeviceIo> m_io;
    FrameConverter m_converter;
    std::vector<Mode> m_modes;
    std::vector<FrameSize> m_sizes;
    struct {
        FrameSize size;
        v4l2_fract interval{};
        v4l2_format format{};
    } m_current;
    std::vector<Buffer> m_buffers;
    bool m_streaming = false;
};

}  // namespace shutterbox
