// A camera as the capture engine sees it: the frame sizes it offers, and a stream of frames read on
// the engine's capture thread. Backed by a V4L2 device or by the synthetic camera.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace shutterbox {

struct FrameSize {
    int width = 0;
    int height = 0;
    std::int64_t area() const { return std::int64_t(width) * height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// One frame, converted for display and recording: 24-bit BGR (QImage::Format_BGR888).
struct Frame {
    QImage image;
    std::int64_t timestampUs = 0;  // CLOCK_MONOTONIC
};

enum class ReadStatus { Frame, Timeout, Lost, Failed };

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // The distinct frame sizes the camera offers, in the camera's own order; fixed once opened.
    virtual const std::vector<FrameSize>& sizes() const = 0;
    // The size and rate the stream runs (or will run) at.
    virtual FrameSize currentSize() const = 0;
    virtual double currentRate() const = 0;

    // While stopped: the offered size nearest to `size` (exactly it when offered) at the offered
    // rate nearest to `rate` (0: the camera's best rate up to 30 frames a second).
    virtual bool configure(FrameSize size, double rate) = 0;
    virtual bool start() = 0;
    virtual void stop() = 0;
    // Waits at most `timeoutMs` for the next frame.
    virtual ReadStatus read(Frame& frame, int timeoutMs) = 0;
    // Frames to drop after a (re)start before one is worth keeping as a photo.
    virtual int settleFrames() const { return 0; }
};

// Microseconds of CLOCK_MONOTONIC, the clock of every timestamp in the engine.
std::int64_t MonotonicMicroseconds();

// The offered size used for `wanted`: exactly it when offered, else the largest that fits inside it,
// else the smallest offered. An empty list gives an empty size.
FrameSize NearestSize(const std::vector<FrameSize>& offered, FrameSize wanted);
// The largest offered size (by area; the first of equal areas).
FrameSize LargestSize(const std::vector<FrameSize>& offered);
// The offered rate used for `wanted`: the slowest at or above it (recordings drop the extra frames),
// else the fastest. `wanted` 0 asks for the fastest up to 30 frames a second. 0 when none is offered.
double NearestRate(const std::vector<double>& offered, double wanted);

}  // namespace shutterbox
