// Sound through the PulseAudio server of the session: one playback stream, corked while the graph
// is not running, buffering about a tenth of a second ahead.
#pragma once

#include "platform/dshow/audio_renderer.h"

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace dshow {

class PulseAudioOutput final : public AudioOutput {
public:
    // Null when no PulseAudio server answers.
    static std::unique_ptr<PulseAudioOutput> Connect();
    ~PulseAudioOutput() override;

    bool Open(const win::WAVEFORMATEX& format) override;
    void Close() override;
    std::size_t Writable() override;
    void Write(const BYTE* data, std::size_t bytes) override;
    void SetPlaying(bool playing) override;
    void Flush() override;
    REFERENCE_TIME Buffered() override;
    REFERENCE_TIME Latency() override;
    void SetVolume(double linear) override;

private:
    PulseAudioOutput() = default;
    void CloseLocked();
    void ApplyVolumeLocked();

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    int m_channels = 0;
    double m_volume = 1.0;
    bool m_playing = false;
};

}  // namespace dshow
