/*
 * Runs one audio source on its own thread and passes each chunk it reads to the sink, which is
 * therefore called on that thread. stop raises a flag, joins the thread and only then stops the
 * source, so no read is in progress at that moment.
 */
#include "platform/shutterbox/sound_capture.h"

#include "platform/shutterbox/log.h"

namespace shutterbox {
namespace {

// The stop flag is looked at only between reads, so a longer timeout would make stop wait longer.
constexpr int kReadTimeoutMs = 100;

}  // namespace

SoundCapture::SoundCapture(std::unique_ptr<AudioSource> source, Sink sink)
    : m_source(std::move(source))
    , m_sink(std::move(sink))
{
}

SoundCapture::~SoundCapture()
{
    stop();
}

void SoundCapture::start()
{
    // Assigning to a joinable std::thread ends the program, so an earlier run is joined first.
    // Clearing the flag before that could let the old thread carry on.
    stop();
    m_stopRequested = false;
    m_thread = std::thread(&SoundCapture::run, this);
}

void SoundCapture::stop()
{
    m_stopRequested = true;
    if (m_thread.joinable()) m_thread.join();
    m_source->stop();
}

void SoundCapture::run()
{
    if (!m_source->start()) {
        qCDebug(lcShutterbox) << "the microphone did not start; the recording's sound stays silent";
        return;
    }
    while (!m_stopRequested) {
        AudioChunk chunk;
        const ReadStatus status = m_source->read(chunk, kReadTimeoutMs);
        if (status == ReadStatus::Frame) {
            m_sink(std::move(chunk));
        } else if (status == ReadStatus::Lost || status == ReadStatus::Failed) {
            qCDebug(lcShutterbox) << "the microphone is gone; the recording's sound stays silent from here on";
            return;
        }
    }
}

}  // namespace shutterbox
