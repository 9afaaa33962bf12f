#include "platform/dshow/pulse_audio_output.h"

#include <pulse/pulseaudio.h>

namespace dshow {
namespace {

constexpr pa_usec_t kTargetLatencyUs = 100'000;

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

void Signal(pa_threaded_mainloop* loop)
{
    pa_threaded_mainloop_signal(loop, 0);
}

void Release(pa_operation* operation)
{
    if (operation) pa_operation_unref(operation);
}

}  // namespace

std::unique_ptr<PulseAudioOutput> PulseAudioOutput::Connect()
{
    std::unique_ptr<PulseAudioOutput> output(new PulseAudioOutput());
    output->m_loop = pa_threaded_mainloop_new();
    if (!output->m_loop || pa_threaded_mainloop_start(output->m_loop) < 0) return nullptr;
    LoopLock lock(output->m_loop);
    output->m_context = pa_context_new(pa_threaded_mainloop_get_api(output->m_loop), "QZCamera suite");
    if (!output->m_context) return nullptr;
    pa_context_set_state_callback(
        output->m_context, [](pa_context*, void* loop) { Signal(static_cast<pa_threaded_mainloop*>(loop)); }, output->m_loop);
    if (pa_context_connect(output->m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return nullptr;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(output->m_context);
        if (state == PA_CONTEXT_READY) return output;
        if (!PA_CONTEXT_IS_GOOD(state)) return nullptr;
        pa_threaded_mainloop_wait(output->m_loop);
    }
}

PulseAudioOutput::~PulseAudioOutput()
{
    if (!m_loop) return;
    {
        LoopLock lock(m_loop);
        CloseLocked();
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
    }
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

bool PulseAudioOutput::Open(const win::WAVEFORMATEX& format)
{
    LoopLock lock(m_loop);
    CloseLocked();
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = format.nSamplesPerSec;
    spec.channels = std::uint8_t(format.nChannels);
    if (!pa_sample_spec_valid(&spec)) return false;
    m_stream = pa_stream_new(m_context, "playback", &spec, nullptr);
    if (!m_stream) return false;
    m_channels = format.nChannels;
    pa_stream_set_state_callback(
        m_stream, [](pa_stream*, void* loop) { Signal(static_cast<pa_threaded_mainloop*>(loop)); }, m_loop);
    pa_buffer_attr attributes;
    attributes.maxlength = std::uint32_t(-1);
    attributes.tlength = std::uint32_t(pa_usec_to_bytes(kTargetLatencyUs, &spec));
    attributes.prebuf = 0;  // playing starts when uncorked, whatever is buffered
    attributes.minreq = std::uint32_t(-1);
    attributes.fragsize = std::uint32_t(-1);
    const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING |
                                         PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(m_stream, nullptr, &attributes, flags, nullptr, nullptr) < 0) {
        CloseLocked();
        return false;
    }
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        if (state == PA_STREAM_READY) break;
        if (!PA_STREAM_IS_GOOD(state)) {
            CloseLocked();
            return false;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
    m_playing = false;
    ApplyVolumeLocked();
    return true;
}

void PulseAudioOutput::Close()
{
    LoopLock lock(m_loop);
    CloseLocked();
}

void PulseAudioOutput::CloseLocked()
{
    if (!m_stream) return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

std::size_t PulseAudioOutput::Writable()
{
    LoopLock lock(m_loop);
    if (!m_stream) return 0;
    const std::size_t writable = pa_stream_writable_size(m_stream);
    return writable == std::size_t(-1) ? 0 : writable;
}

void PulseAudioOutput::Write(const BYTE* data, std::size_t bytes)
{
    LoopLock lock(m_loop);
    if (m_stream) pa_stream_write(m_stream, data, bytes, nullptr, 0, PA_SEEK_RELATIVE);
}

void PulseAudioOutput::SetPlaying(bool playing)
{
    LoopLock lock(m_loop);
    m_playing = playing;
    if (m_stream) Release(pa_stream_cork(m_stream, playing ? 0 : 1, nullptr, nullptr));
}

void PulseAudioOutput::Flush()
{
    LoopLock lock(m_loop);
    if (m_stream) Release(pa_stream_flush(m_stream, nullptr, nullptr));
}

REFERENCE_TIME PulseAudioOutput::Buffered()
{
    LoopLock lock(m_loop);
    pa_usec_t latency = 0;
    int negative = 0;
    if (!m_stream || !m_playing || pa_stream_get_latency(m_stream, &latency, &negative) != 0 || negative) return 0;
    return REFERENCE_TIME(latency) * 10;
}

REFERENCE_TIME PulseAudioOutput::Latency()
{
    return REFERENCE_TIME(kTargetLatencyUs) * 10;
}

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
    pa_cvolume_set(&volume, unsigned(m_channels), pa_sw_volume_from_linear(m_volume));
    Release(pa_context_set_sink_input_volume(m_context, pa_stream_get_index(m_stream), &volume, nullptr, nullptr));
}

}  // namespace dshow
