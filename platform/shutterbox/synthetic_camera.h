// The synthetic camera: a moving test pattern at several sizes and rates, for machines without a
// camera and for tests. It is offered when no camera exists; QZ_SYNTHETIC_CAMERA=1 offers it beside
// real cameras as well, QZ_SYNTHETIC_CAMERA=0 never. QZ_SYNTHETIC_CAMERA_LOSS_AFTER=N makes it vanish
// after N frames, as an unplugged camera does.
#pragma once

#include "platform/shutterbox/frame_source.h"

#include <chrono>
#include <cstdint>

namespace shutterbox {

class SyntheticCamera final : public FrameSource {
public:
    SyntheticCamera();

    static const char* displayName() { return "QZ Synthetic Camera"; }
    static const char* nodeName() { return "synthetic:0"; }
    // Whether it is offered beside the cameras found.
    static bool offered(bool camerasFound);

    const std::vector<FrameSize>& sizes() const override { return m_sizes; }
    FrameSize currentSize() const override { return m_size; }
    double currentRate() const override { return m_rate; }
    bool configure(FrameSize size, double rate) override;
    bool start() override;
    void stop() override;
    ReadStatus read(Frame& frame, int timeoutMs) override;

private:
    using Clock = std::chrono::steady_clock;
    std::vector<FrameSize> m_sizes;
    std::vector<double> m_rates;
    FrameSize m_size;
    double m_rate = 30;
    bool m_running = false;
    Clock::time_point m_nextFrame;
    std::uint64_t m_frameNumber = 0;   // counts on across restarts, like a sensor's own counter
    std::int64_t m_lossAfter = -1;
};

}  // namespace shutterbox
