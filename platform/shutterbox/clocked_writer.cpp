#include "platform/shutterbox/clocked_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace shutterbox {
namespace {

// A gap in the picture longer than this is not filled frame by frame.
constexpr std::int64_t kMaxFillUs = 5'000'000;
// Silence is written in pieces of at most a second.
constexpr std::int64_t kSilenceBlockFrames = kAudioRate;

}  // namespace

std::unique_ptr<ClockedWriter> ClockedWriter::Create(const MediaWriterSettings& settings, QString* error)
{
    auto writer = MediaWriter::Create(settings, error);
    if (!writer) return nullptr;
    return std::make_unique<ClockedWriter>(std::move(writer), settings.frameRate, MonotonicMicroseconds());
}

ClockedWriter::ClockedWriter(std::unique_ptr<RecordingSink> sink, double frameRate, std::int64_t startUs)
    : m_sink(std::move(sink))
    , m_frameRate(frameRate > 0 ? frameRate : 30)
    , m_startUs(startUs)
    , m_sound(startUs)
{
}

std::int64_t ClockedWriter::slotAt(std::int64_t timeUs) const
{
    return std::llround(double(timeUs - m_startUs) * m_frameRate / 1e6);
}

void ClockedWriter::writeFrame(const Frame& frame)
{
    // The frame stands for every frame slot from the next free one up to its own time; a frame that
    // comes before its slot is due is dropped.
    const std::int64_t slot = slotAt(frame.timestampUs);
    if (slot < m_nextSlot && m_nextSlot > 0) return;
    const std::int64_t maxFill = std::int64_t(kMaxFillUs * m_frameRate / 1e6);
    if (slot - m_nextSlot > maxFill) m_nextSlot = slot - maxFill;
    do {
        m_ok = m_sink->writeVideo(frame.image, m_nextSlot++) && m_ok;
    } while (m_nextSlot <= slot);
    m_lastImage = frame.image;
}

void ClockedWriter::repeatLastFrameUntil(std::int64_t slot)
{
    if (m_lastImage.isNull()) return;
    const std::int64_t maxFill = std::int64_t(kMaxFillUs * m_frameRate / 1e6);
    for (std::int64_t n = 0; m_nextSlot < slot && n < maxFill; ++n)
        m_ok = m_sink->writeVideo(m_lastImage, m_nextSlot++) && m_ok;
}

void ClockedWriter::writeSilence(std::int64_t frames)
{
    static const std::vector<std::int16_t> silence(std::size_t(kSilenceBlockFrames) * kAudioChannels, 0);
    while (frames > 0) {
        const std::int64_t block = std::min(frames, kSilenceBlockFrames);
        m_ok = m_sink->writeSound(silence.data(), int(block)) && m_ok;
        frames -= block;
    }
}

void ClockedWriter::writeSound(const AudioChunk& chunk)
{
    const std::int64_t frames = std::int64_t(chunk.samples.size()) / kAudioChannels;
    if (!m_sink->hasSound() || frames == 0) return;
    const SoundTimeline::Placement placement = m_sound.place(chunk.timestampUs, frames);
    writeSilence(placement.silence);
    if (frames > placement.skip)
        m_ok = m_sink->writeSound(chunk.samples.data() + placement.skip * kAudioChannels, int(frames - placement.skip)) && m_ok;
}

bool ClockedWriter::finish(std::int64_t stopUs)
{
    repeatLastFrameUntil(slotAt(stopUs));  // the picture lasts as long as the recording did
    if (m_sink->hasSound()) {
        // The sound ends with the last picture: silence where the microphone gave nothing.
        const std::int64_t pictureEndUs = m_startUs + std::llround(double(m_nextSlot) * 1e6 / m_frameRate);
        writeSilence(m_sound.fillTo(pictureEndUs));
    }
    const bool finished = m_sink->finish();
    return m_ok && finished;
}

}  // namespace shutterbox
