#include "platform/shutterbox/recorder.h"

#include "platform/shutterbox/log.h"

#include <cmath>

namespace shutterbox {
namespace {

// Frames waiting for the encoder beyond this are dropped (the sound never is): a slow machine
// records fewer distinct pictures, never a shorter or out-of-step film.
constexpr int kMaxQueuedFrames = 30;
// A gap in the picture longer than this is not filled frame by frame.
constexpr std::int64_t kMaxFillUs = 5'000'000;

}  // namespace

std::unique_ptr<Recorder> Recorder::Start(const MediaWriterSettings& settings, QString* error)
{
    auto writer = MediaWriter::Create(settings, error);
    if (!writer) return nullptr;
    std::unique_ptr<Recorder> recorder(new Recorder(std::move(writer), settings.path, settings.frameRate, MonotonicMicroseconds()));
    recorder->m_thread = std::thread(&Recorder::run, recorder.get());
    return recorder;
}

Recorder::Recorder(std::unique_ptr<MediaWriter> writer, QString path, double frameRate, std::int64_t startUs)
    : m_writer(std::move(writer))
    , m_path(std::move(path))
    , m_frameRate(frameRate > 0 ? frameRate : 30)
    , m_startUs(startUs)
{
}

Recorder::~Recorder()
{
    if (m_thread.joinable()) finish(m_startUs);
}

void Recorder::setVolume(int hundredthsOfDb)
{
    m_gain = hundredthsOfDb <= -10000 ? 0.0f : float(std::pow(10.0, std::min(hundredthsOfDb, 0) / 2000.0));
}

void Recorder::addFrame(const Frame& frame)
{
    std::lock_guard lock(m_mutex);
    if (m_stopping || m_queuedFrames >= kMaxQueuedFrames) return;
    m_queue.push_back({frame, {}});
    ++m_queuedFrames;
    m_wake.notify_one();
}

void Recorder::addSound(AudioChunk chunk)
{
    const float gain = m_gain;
    if (gain < 1.0f) {
        for (std::int16_t& s : chunk.samples) s = static_cast<std::int16_t>(std::lround(s * gain));
    }
    std::lock_guard lock(m_mutex);
    if (m_stopping) return;
    m_queue.push_back({{}, std::move(chunk)});
    m_wake.notify_one();
}

void Recorder::run()
{
    for (;;) {
        Item item;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) return;  // stopping, and everything is written
            item = std::move(m_queue.front());
            m_queue.pop_front();
            if (!item.frame.image.isNull()) --m_queuedFrames;
        }
        if (!item.frame.image.isNull())
            writeFrame(item.frame);
        else
            writeSound(item.sound);
    }
}

void Recorder::writeFrame(const Frame& frame)
{
    // The frame stands for every frame slot from the next free one up to its own time; a frame that
    // comes before its slot is due is dropped.
    const std::int64_t slot = std::llround(double(frame.timestampUs - m_startUs) * m_frameRate / 1e6);
    if (slot < m_nextFrameIndex && m_nextFrameIndex > 0) return;
    const std::int64_t maxFill = std::int64_t(kMaxFillUs * m_frameRate / 1e6);
    if (slot - m_nextFrameIndex > maxFill) m_nextFrameIndex = slot - maxFill;
    do {
        m_ok = m_writer->writeVideo(frame.image, m_nextFrameIndex++) && m_ok;
    } while (m_nextFrameIndex <= slot);
    m_lastImage = frame.image;
}

void Recorder::fillFramesUntil(std::int64_t timeUs)
{
    if (m_lastImage.isNull()) return;
    const std::int64_t end = std::llround(double(timeUs - m_startUs) * m_frameRate / 1e6);
    const std::int64_t maxFill = std::int64_t(kMaxFillUs * m_frameRate / 1e6);
    for (std::int64_t n = 0; m_nextFrameIndex < end && n < maxFill; ++n)
        m_ok = m_writer->writeVideo(m_lastImage, m_nextFrameIndex++) && m_ok;
}

void Recorder::writeSound(AudioChunk& chunk)
{
    if (!m_writer->hasSound() || chunk.samples.empty()) return;
    const std::int16_t* samples = chunk.samples.data();
    std::int64_t frames = std::int64_t(chunk.samples.size()) / kAudioChannels;
    if (!m_soundStarted) {
        // The first sound lines up with the recording's start: silence before it, or the part of it
        // that came before the start left out.
        m_soundStarted = true;
        const std::int64_t offset = std::llround(double(chunk.timestampUs - m_startUs) * kAudioRate / 1e6);
        if (offset > 0) {
            const std::vector<std::int16_t> silence(std::size_t(std::min<std::int64_t>(offset, kAudioRate * 5)) * kAudioChannels, 0);
            m_ok = m_writer->writeSound(silence.data(), int(silence.size() / kAudioChannels)) && m_ok;
        } else if (offset < 0) {
            const std::int64_t skip = std::min(-offset, frames);
            samples += skip * kAudioChannels;
            frames -= skip;
        }
    }
    if (frames > 0) m_ok = m_writer->writeSound(samples, int(frames)) && m_ok;
}

bool Recorder::finish(std::int64_t stopUs)
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_wake.notify_one();
    }
    if (m_thread.joinable()) m_thread.join();
    fillFramesUntil(stopUs);  // the picture lasts as long as the recording did
    const bool finished = m_writer->finish();
    return m_ok && finished;
}

}  // namespace shutterbox
