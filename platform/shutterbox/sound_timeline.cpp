#include "platform/shutterbox/sound_timeline.h"

#include "platform/shutterbox/audio_source.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace shutterbox {
namespace {

// How far sound may stray from its time before it is put back (20 ms): less than a picture
// lasts, more than a microphone's chunks wander.
constexpr std::int64_t kToleranceFrames = kAudioRate / 50;

}  // namespace

SoundTimeline::SoundTimeline(std::int64_t startUs)
    : m_startUs(startUs)
{
}

std::int64_t SoundTimeline::dueAt(std::int64_t timeUs) const
{
    return std::llround(double(timeUs - m_startUs) * kAudioRate / 1e6);
}

SoundTimeline::Placement SoundTimeline::place(std::int64_t timestampUs, std::int64_t frames)
{
    const std::int64_t behind = dueAt(timestampUs) - m_written;  // negative: the sound runs ahead
    Placement placement;
    // The first sound lines up with the recording's start exactly.
    if (!m_started || std::abs(behind) > kToleranceFrames) {
        if (behind > 0) placement.silence = behind;
        else placement.skip = std::min(-behind, frames);
    }
    m_written += placement.silence + frames - placement.skip;
    m_started = m_started || frames > placement.skip;
    return placement;
}

std::int64_t SoundTimeline::fillTo(std::int64_t timeUs)
{
    const std::int64_t silence = std::max<std::int64_t>(0, dueAt(timeUs) - m_written);
    m_written += silence;
    return silence;
}

}  // namespace shutterbox
