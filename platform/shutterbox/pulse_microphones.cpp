/*
 * Lists and records microphones through PulseAudio's plain main loop, without a thread of its own.
 * The loop advances only inside runUntil(), so connecting, listing and reading are all waits on a
 * condition with a deadline, and the server's callbacks run on the calling thread. A microphone
 * holds one connection and one stream from start() to stop(), and read() turns each fragment into
 * a chunk with a timestamp worked out from what is still waiting.
 */
#include "platform/shutterbox/pulse_microphones.h"

#include "platform/shutterbox/log.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <pulse/pulseaudio.h>

namespace shutterbox {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kConnectTimeoutMs = 1000;
// At 48000 stereo samples a second this is 960 * 2 * 2 = 3840 bytes.
constexpr std::uint32_t kChunkBytes = kAudioRate / 50 * kAudioChannels * sizeof(std::int16_t);  // 20 ms

// Never negative, because a negative wait would mean no time limit to the main loop.
int remainingMs(Clock::time_point deadline)
{
    return int(std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

}  // namespace

PulseConnection::PulseConnection()
    : m_loop(pa_mainloop_new())
{
    if (m_loop) m_context = pa_context_new(pa_mainloop_get_api(m_loop), "QZCamera");
}

PulseConnection::~PulseConnection()
{
    if (m_context) {
        // The context works through the loop's API, so it has to go before the loop does.
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop) pa_mainloop_free(m_loop);
}

bool PulseConnection::isReady() const
{
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

bool PulseConnection::connect(int timeoutMs)
{
    // NOAUTOSPAWN keeps the client library from launching a sound server when none is running.
    if (!m_context || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    return runUntil([this] { return isReady(); }, timeoutMs);
}

// The condition is tested before the time, so one that already holds succeeds even with a timeout
// of 0. A failed or closed context ends the wait early. Needs a context that exists.
bool PulseConnection::runUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) return false;
        const int wait = remainingMs(deadline);
        if (wait == 0) return false;
        // The main loop counts in microseconds, hence the factor of 1000.
        if (pa_mainloop_prepare(m_loop, wait * 1000) < 0 || pa_mainloop_poll(m_loop) < 0 || pa_mainloop_dispatch(m_loop) < 0)
            return false;
    }
    return true;
}

std::vector<PulseSource> ListPulseSources()
{
    struct Listing {
        std::vector<PulseSource> sources;
        bool done = false;
    } listing;
    // Declared after `listing` and so destroyed before it; no callback can reach the list once it
    // is gone.
    PulseConnection connection;
    if (!connection.connect(kConnectTimeoutMs)) {
        qCDebug(lcShutterbox) << "no sound server: no microphones";
        return {};
    }
    const auto onSource = [](pa_context*, const pa_source_info* info, int eol, void* user) {
        auto* l = static_cast<Listing*>(user);
        // Nonzero marks the end of the list or an error; either way no more entries follow.
        if (eol) {
            l->done = true;
            return;
        }
        if (!info || info->monitor_of_sink != PA_INVALID_INDEX) return;  // what an output plays, not a microphone
        const char* sysfs = pa_proplist_gets(info->proplist, "sysfs.path");
        l->sources.push_back({QString::fromUtf8(info->name), QString::fromUtf8(info->description),
                              sysfs ? QString::fromUtf8(sysfs) : QString()});
    };
    pa_operation* op = pa_context_get_source_info_list(connection.context(), onSource, &listing);
    if (!op) return {};
    connection.runUntil([&listing] { return listing.done; }, kConnectTimeoutMs);
    pa_operation_unref(op);
    // The flag decides, not the wait's result: a list cut short by the deadline is discarded
    // whole.
    return listing.done ? listing.sources : std::vector<PulseSource>{};
}

PulseMicrophone::PulseMicrophone(QString sourceName)
    : m_sourceName(std::move(sourceName))
{
}

PulseMicrophone::~PulseMicrophone()
{
    stop();
}

bool PulseMicrophone::start()
{
    // Makes a second start() a clean restart.
    stop();
    m_connection = std::make_unique<PulseConnection>();
    if (!m_connection->connect(kConnectTimeoutMs)) {
        m_connection.reset();
        return false;
    }
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, kAudioRate, kAudioChannels};
    m_stream = pa_stream_new(m_connection->context(), "Recording", &sampleFormat, nullptr);
    if (!m_stream) {
        stop();
        return false;
    }
    pa_buffer_attr attr;
    // All bits set is the value PulseAudio reads as "choose for me" in these fields.
    std::memset(&attr, 0xFF, sizeof attr);  // every field the server's default ...
    attr.fragsize = kChunkBytes;            // ... but short chunks
    const QByteArray source = m_sourceName.toUtf8();
    if (pa_stream_connect_record(m_stream, source.constData(), &attr, PA_STREAM_ADJUST_LATENCY) < 0 ||
        !m_connection->runUntil([this] { return pa_stream_get_state(m_stream) == PA_STREAM_READY; }, kConnectTimeoutMs)) {
        qCDebug(lcShutterbox) << "microphone" << m_sourceName << "did not start";
        stop();
        return false;
    }
    return true;
}

// The stream belongs to the connection's context and is released first. Calling this when nothing
// runs has no effect, which the failure paths of start() rely on.
void PulseMicrophone::stop()
{
    if (m_stream) {
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    m_connection.reset();
}

ReadStatus PulseMicrophone::read(AudioChunk& chunk, int timeoutMs)
{
    if (!m_stream) return ReadStatus::Failed;
    // A stream that stops being ready also ends the wait, so a vanished microphone is reported at
    // once and not after the timeout.
    const bool readable = m_connection->runUntil(
        [this] { return pa_stream_get_state(m_stream) != PA_STREAM_READY || pa_stream_readable_size(m_stream) > 0; }, timeoutMs);
    if (pa_stream_get_state(m_stream) != PA_STREAM_READY || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_connection->context())))
        return ReadStatus::Lost;
    if (!readable) return ReadStatus::Timeout;
    // Everything that waits to be read was taken before now, the chunk below first of all.
    const std::int64_t nowUs = MonotonicMicroseconds();
    std::size_t waiting = pa_stream_readable_size(m_stream);
    // PulseAudio reports an error as the largest size_t value; `bytes` stands in for it below.
    if (waiting == std::size_t(-1)) waiting = 0;
    const void* data = nullptr;
    std::size_t bytes = 0;
    // Peeking leaves the fragment in the stream's buffer, so `data` is valid only until the drop
    // below. Null data with a nonzero size marks a hole.
    if (pa_stream_peek(m_stream, &data, &bytes) < 0) return ReadStatus::Failed;
    if (bytes == 0) return ReadStatus::Timeout;
    const std::size_t count = bytes / sizeof(std::int16_t);
    chunk.samples.assign(count, 0);  // a hole in the stream stays silent
    if (data) std::memcpy(chunk.samples.data(), data, count * sizeof(std::int16_t));
    pa_stream_drop(m_stream);
    const std::size_t waitingFrames = std::max(waiting, bytes) / (sizeof(std::int16_t) * kAudioChannels);
    // Steps back from now by the length of the waiting sound: 7680 bytes are 1920 stereo samples,
    // so the chunk began 40 ms ago.
    chunk.timestampUs = nowUs - std::int64_t(waitingFrames) * 1000000 / kAudioRate;
    return ReadStatus::Frame;
}

}  // namespace shutterbox
