/*
 * Plays 16-bit sound through a PulseAudio server, whose library runs its own thread behind a
 * threaded main loop. Connect makes the loop and the context, Open makes a stream on them, and the
 * remaining calls feed, cork, measure or close that stream. Public methods take the loop's lock,
 * since the library's thread works on the same objects; methods ending in Locked expect the caller
 * to hold it. Opening and connecting wait for the server's answer, while volume, cork, flush and
 * timing requests are sent without waiting.
 */
#include "platform/dshow/pulse_audio_output.h"

#include "platform/dshow/reference_clock.h"

#include <pulse/pulseaudio.h>

namespace dshow {
namespace {

// What the stream keeps: enough that a device filling its own buffer at the start does not drain it.
constexpr pa_usec_t kTargetLatencyUs = 250'000;
constexpr REFERENCE_TIME kTimingRefresh = 50 * kUnitsPerMillisecond;
constexpr pa_usec_t kAnswerTimeoutUs = 3 * PA_USEC_PER_SEC;

// Holds the main loop's lock for a scope.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

// Wakes the thread waiting in AwaitAnswer; the 0 means that the loop's thread does not wait for
// the woken one to accept.
void Signal(pa_threaded_mainloop* loop)
{
    pa_threaded_mainloop_signal(loop, 0);
}

// Dropping the reference does not cancel the request, it just gives up following it. The library
// returns null when a request could not be made.
void Release(pa_operation* operation)
{
    if (operation) pa_operation_unref(operation);
}

// With the loop's lock held: waits until `settled` holds (the server answered, well or not), for a
// few seconds at most, so that a server that hangs does not hang its client.
template <class Settled>
void AwaitAnswer(pa_threaded_mainloop* loop, pa_context* context, Settled settled)
{
    // Lives on this stack frame, so the timer that points to it has to be freed before the
    // function returns.
    struct Alarm {
        pa_threaded_mainloop* loop;
        bool rang = false;
    } alarm{loop};
    // Waiting ends only on a signal, and a silent server causes none; the timer supplies one after
    // three seconds.
    pa_time_event* timer = pa_context_rttime_new(
        context, pa_rtclock_now() + kAnswerTimeoutUs,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
            auto* ringing = static_cast<Alarm*>(data);
            ringing->rang = true;
            Signal(ringing->loop);
        },
        &alarm);
    while (!settled() && !alarm.rang) pa_threaded_mainloop_wait(loop);
    // The lock is held again once the wait returns, so the callback cannot be running while its
    // timer is freed.
    if (timer) pa_threaded_mainloop_get_api(loop)->time_free(timer);
}

}  // namespace

std::unique_ptr<PulseAudioOutput> PulseAudioOutput::Connect()
{
    std::unique_ptr<PulseAudioOutput> output(new PulseAudioOutput());
    output->m_loop = pa_threaded_mainloop_new();
    if (!output->m_loop || pa_threaded_mainloop_start(output->m_loop) < 0) return nullptr;
    // Declared after `output`, so an early return releases the lock before the destructor takes it
    // again and stops the loop.
    LoopLock lock(output->m_loop);
    output->m_context = pa_context_new(pa_threaded_mainloop_get_api(output->m_loop), "QZCamera suite");
    if (!output->m_context) return nullptr;
    pa_context_set_state_callback(
        output->m_context, [](pa_context*, void* loop) { Signal(static_cast<pa_threaded_mainloop*>(loop)); }, output->m_loop);
    // With NOAUTOSPAWN a missing server makes the connection fail instead of starting one.
    if (pa_context_connect(output->m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return nullptr;
    pa_context* context = output->m_context;
    AwaitAnswer(output->m_loop, context, [context] {
        const pa_context_state_t state = pa_context_get_state(context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (pa_context_get_state(context) != PA_CONTEXT_READY) return nullptr;
    return output;
}

// Takes down the stream, then the context, then the loop they run on. It also serves a half-built
// object from Connect, hence the null checks.
PulseAudioOutput::~PulseAudioOutput()
{
    if (!m_loop) return;
    {
        LoopLock lock(m_loop);
        CloseLocked();
        if (m_context) {
            // Disconnecting changes the state, which would otherwise call back during the
            // teardown.
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
    }
    // Stopping waits for the loop's thread to end, and that thread may need the lock, so the scope
    // above has to be closed first.
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

// Replaces any stream already open. Just the rate and the channel count are read from `format`;
// the samples are taken as 16-bit little endian. On failure no stream is left open.
bool PulseAudioOutput::Open(const win::WAVEFORMATEX& format)
{
    LoopLock lock(m_loop);
    CloseLocked();
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = format.nSamplesPerSec;
    spec.channels = std::uint8_t(format.nChannels);
    if (!pa_sample_spec_valid(&spec)) return false;
    // Forgets when the previous stream ended, so Measure does not report that time for the new
    // one.
    m_lastHeardAt = 0;
    m_stream = pa_stream_new(m_context, "playback", &spec, nullptr);
    if (!m_stream) return false;
    m_channels = format.nChannels;
    pa_stream_set_state_callback(
        m_stream, [](pa_stream*, void* loop) { Signal(static_cast<pa_threaded_mainloop*>(loop)); }, m_loop);
    pa_buffer_attr attributes;
    attributes.maxlength = std::uint32_t(-1);
    // At 48000 Hz in stereo a second is 192000 bytes, so the quarter second asked for is 48000
    // bytes.
    attributes.tlength = std::uint32_t(pa_usec_to_bytes(kTargetLatencyUs, &spec));
    attributes.prebuf = std::uint32_t(-1);  // playing starts once a buffer is full, and after running dry
    attributes.minreq = std::uint32_t(-1);
    attributes.fragsize = std::uint32_t(-1);
    // Corked: nothing sounds before SetPlaying(true). The two timing flags let the latency be
    // estimated between the server's updates.
    const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING |
                                         PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(m_stream, nullptr, &attributes, flags, nullptr, nullptr) < 0) {
        CloseLocked();
        return false;
    }
    pa_stream* stream = m_stream;
    AwaitAnswer(m_loop, m_context, [stream] {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    });
    if (pa_stream_get_state(m_stream) != PA_STREAM_READY) {
        CloseLocked();
        return false;
    }
    // Each stream is a new input on the server, so a volume set earlier has to be sent again.
    ApplyVolumeLocked();
    return true;
}

void PulseAudioOutput::Close()
{
    LoopLock lock(m_loop);
    CloseLocked();
}

// Does nothing without a stream, so failure paths and repeated closing can call it freely.
void PulseAudioOutput::CloseLocked()
{
    if (!m_stream) return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

bool PulseAudioOutput::StreamGoodLocked() const
{
    return m_stream && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)) && PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream));
}

bool PulseAudioOutput::Alive()
{
    LoopLock lock(m_loop);
    return StreamGoodLocked();
}

// The library reports an error as the largest size_t; passed on, it would look like endless room.
std::size_t PulseAudioOutput::Writable()
{
    LoopLock lock(m_loop);
    if (!StreamGoodLocked()) return 0;
    const std::size_t writable = pa_stream_writable_size(m_stream);
    return writable == std::size_t(-1) ? 0 : writable;
}

// With a null free callback the library copies the data, so the caller may reuse its buffer at
// once.
void PulseAudioOutput::Write(const BYTE* data, std::size_t bytes)
{
    LoopLock lock(m_loop);
    if (m_stream) pa_stream_write(m_stream, data, bytes, nullptr, 0, PA_SEEK_RELATIVE);
}

void PulseAudioOutput::SetPlaying(bool playing)
{
    LoopLock lock(m_loop);
    if (m_stream) Release(pa_stream_cork(m_stream, playing ? 0 : 1, nullptr, nullptr));
}

void PulseAudioOutput::Flush()
{
    LoopLock lock(m_loop);
    if (m_stream) Release(pa_stream_flush(m_stream, nullptr, nullptr));
}

// Starts playing what is buffered even if it is less than the start threshold, as for a sound
// shorter than a quarter second.
void PulseAudioOutput::PlayOut()
{
    LoopLock lock(m_loop);
    if (StreamGoodLocked()) Release(pa_stream_trigger(m_stream, nullptr, nullptr));
}

// Tells how long until the last byte written is heard, negative once that moment has passed. With
// 200 ms pending at time 1000 ms the end is noted as 1200 ms; asked at 1300 ms, after running dry,
// the answer is -100 ms.
std::optional<AudioOutput::Playout> PulseAudioOutput::Measure()
{
    LoopLock lock(m_loop);
    pa_usec_t latency = 0;
    int negative = 0;
    if (!StreamGoodLocked() || pa_stream_get_latency(m_stream, &latency, &negative) != 0) return std::nullopt;
    const pa_timing_info* timing = pa_stream_get_timing_info(m_stream);
    // Microseconds times 10 give 100-nanosecond units. The library reports the sign apart from the
    // unsigned amount.
    const REFERENCE_TIME pending = negative ? -REFERENCE_TIME(latency) * 10 : REFERENCE_TIME(latency) * 10;
    const REFERENCE_TIME now = SteadyNow();
    // The server's own updates come seldom once a stream runs for a while; a device whose
    // latency changes needs fresher ones.
    if (now - m_lastTimingRequest > kTimingRefresh) {
        m_lastTimingRequest = now;
        // The answer arrives later on the loop's thread and serves a following call.
        Release(pa_stream_update_timing_info(m_stream, nullptr, nullptr));
    }
    if (timing && timing->playing) {
        m_lastHeardAt = now + pending;
        return Playout{pending, true, false};
    }
    // Stopped: filling up (what was written waits), or run dry (heard when it was foreseen).
    const bool filling = timing && timing->write_index > timing->read_index;
    return Playout{filling ? pending : m_lastHeardAt - now, false, filling};
}

// Uses the buffer length the server granted, which may differ from the one asked for: 48000 bytes
// at 192000 bytes a second plus 20 ms in the device give 270 ms, or 2,700,000 units.
REFERENCE_TIME PulseAudioOutput::Latency()
{
    LoopLock lock(m_loop);
    if (!StreamGoodLocked()) return 0;
    // What the stream keeps, and what the device holds beyond it.
    pa_usec_t latency = kTargetLatencyUs;
    if (const pa_buffer_attr* attributes = pa_stream_get_buffer_attr(m_stream))
        latency = pa_bytes_to_usec(attributes->tlength, pa_stream_get_sample_spec(m_stream));
    if (const pa_timing_info* timing = pa_stream_get_timing_info(m_stream))
        latency += timing->sink_usec + timing->transport_usec;
    return REFERENCE_TIME(latency) * 10;
}

// Works without a stream too: the value is kept and Open applies it.
void PulseAudioOutput::SetVolume(double linear)
{
    LoopLock lock(m_loop);
    m_volume = linear;
    ApplyVolumeLocked();
}

void PulseAudioOutput::ApplyVolumeLocked()
{
    if (!m_stream || m_channels <= 0) return;
    pa_cvolume volume;
    // PulseAudio volumes follow a cubic curve, so a linear 0.125 becomes half of PA_VOLUME_NORM.
    pa_cvolume_set(&volume, unsigned(m_channels), pa_sw_volume_from_linear(m_volume));
    Release(pa_context_set_sink_input_volume(m_context, pa_stream_get_index(m_stream), &volume, nullptr, nullptr));
}

}  // namespace dshow
