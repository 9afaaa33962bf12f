/*
 * Produces numbered test frames at a steady pace. configure is refused while running; start makes
 * the first frame due at once; read sleeps until a frame is due, draws it and moves the due time
 * on by one interval. The frame number is not reset by start, so the optional loss limit counts
 * across restarts.
 */
#include "platform/shutterbox/synthetic_camera.h"

#include "platform/shutterbox/test_pattern.h"

#include <QtGlobal>

#include <thread>

namespace shutterbox {

SyntheticCamera::SyntheticCamera()
    : m_sizes{{640, 480}, {160, 120}, {320, 240}, {1280, 720}, {1920, 1080}}
    , m_rates{30, 15}
    , m_size{640, 480}
{
    bool ok = false;
    const int lossAfter = qEnvironmentVariableIntValue("QZ_SYNTHETIC_CAMERA_LOSS_AFTER", &ok);
    // An unset, unreadable or negative value leaves m_lossAfter at -1, which means no limit; 0
    // makes even the first start fail.
    if (ok && lossAfter >= 0) m_lossAfter = lossAfter;
}

bool SyntheticCamera::offered(bool camerasFound)
{
    bool set = false;
    const int wanted = qEnvironmentVariableIntValue("QZ_SYNTHETIC_CAMERA", &set);
    // A value that is not a number counts as unset, so the cameras found decide.
    return set ? wanted != 0 : !camerasFound;
}

bool SyntheticCamera::configure(FrameSize size, double rate)
{
    if (m_running) return false;
    m_size = NearestSize(m_sizes, size);
    m_rate = NearestRate(m_rates, rate);
    return true;
}

bool SyntheticCamera::start()
{
    if (m_lossAfter >= 0 && m_frameNumber >= std::uint64_t(m_lossAfter)) return false;
    m_running = true;
    m_nextFrame = Clock::now();
    return true;
}

void SyntheticCamera::stop()
{
    m_running = false;
}

ReadStatus SyntheticCamera::read(Frame& frame, int timeoutMs)
{
    if (!m_running) return ReadStatus::Failed;
    if (m_lossAfter >= 0 && m_frameNumber >= std::uint64_t(m_lossAfter)) return ReadStatus::Lost;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The due time stays as it is on a timeout, so a later read still delivers this frame.
    if (m_nextFrame > deadline) {
        std::this_thread::sleep_until(deadline);
        return ReadStatus::Timeout;
    }
    std::this_thread::sleep_until(m_nextFrame);  // the camera's own frame clock
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / m_rate));
    m_nextFrame += interval;
    // At 30 frames a second the interval is about 33 ms: a reader 100 ms late gets one frame now
    // and the next a full interval later, not the overdue ones in a row.
    if (m_nextFrame < Clock::now()) m_nextFrame = Clock::now() + interval;  // a slow reader skips, never bursts

    QImage image(m_size.width, m_size.height, QImage::Format_BGR888);
    DrawTestPattern(image, m_frameNumber++);
    frame.image = std::move(image);
    frame.timestampUs = MonotonicMicroseconds();
    return ReadStatus::Frame;
}

}  // namespace shutterbox
