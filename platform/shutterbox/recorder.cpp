/*
 * Queues pictures and sound from other threads in one FIFO and writes them from a single worker
 * thread. The producers push under m_mutex and wake run, which pops under the lock but calls the
 * writer outside it, so producers never wait for a write. finish raises m_stopping, lets the
 * worker drain the queue, joins it and only then completes the file.
 */
#include "platform/shutterbox/recorder.h"

#include <algorithm>
#include <cmath>

namespace shutterbox {
namespace {

// Frames waiting for the encoder beyond this are dropped (the sound never is): a slow machine
// records fewer distinct pictures, never a shorter or out-of-step film.
constexpr int kMaxQueuedFrames = 30;

}  // namespace

std::unique_ptr<Recorder> Recorder::Start(const MediaWriterSettings& settings, QString* error)
{
    auto writer = ClockedWriter::Create(settings, error);
    if (!writer) return nullptr;
    std::unique_ptr<Recorder> recorder(new Recorder(std::move(writer), settings.path));
    // Started only once the object is fully built, since run uses the mutex, the queue and the
    // writer straight away.
    recorder->m_thread = std::thread(&Recorder::run, recorder.get());
    return recorder;
}

Recorder::Recorder(std::unique_ptr<ClockedWriter> writer, QString path)
    : m_writer(std::move(writer))
    , m_path(std::move(path))
{
}

Recorder::~Recorder()
{
    // The thread is still joinable only if finish has not run; destroying a joinable std::thread
    // would end the program.
    if (m_thread.joinable()) finish(m_writer->startUs());
}

void Recorder::setVolume(int hundredthsOfDb)
{
    // The gain is 10^(dB/20), and hundredths turn that into a division by 2000: -600 gives about
    // 0.5. Capping at 0 keeps the gain at 1 or less, so scaled samples still fit 16 bits.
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
            m_writer->writeFrame(item.frame);
        else
            m_writer->writeSound(item.sound);
    }
}

bool Recorder::finish(std::int64_t stopUs)
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_wake.notify_one();
    }
    // Joined after the lock is released, because run needs the mutex to empty the queue.
    if (m_thread.joinable()) m_thread.join();
    return m_writer->finish(stopUs);
}

}  // namespace shutterbox
