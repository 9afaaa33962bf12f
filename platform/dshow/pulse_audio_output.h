// Sound through the PulseAudio server of the session: one playback stream, corked while the graph
// is not running, that keeps a quarter of a second and starts (again) once that much is there;
// the device's own latency comes on top and is measured. A server that ends, or a stream that fails,
// leaves the output dead.
#pragma once

#include "platform/dshow/audio_output.h"

#include <memory>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace dshow {

class PulseAudioOutput final : public AudioOutput {
public:
    // Null when no PulseAudio server answers (within a few seconds).
    static std::unique_ptr<PulseAudioOutput> Connect();
    ~PulseAudioOutput() override;

    bool Open(const win::WAVEFORMATEX& format) override;
    void Close() override;
    bool Alive() override;
    std::size_t Writable() override;
    void Write(const BYTE* data, std::size_t bytes) override;
    void SetPlaying(bool playing) override;
    void Flush() override;
    void PlayOut() override;
    std::optional<Playout> Measure() override;
    REFERENCE_TIME Latency() override;
    void SetVolume(double linear) override;

private:
    PulseAudioOutput() = default;
    void CloseLocked();
    bool StreamGoodLocked() const;
    void ApplyVolumeLocked();

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    int m_channels = 0;
    double m_volume = 1.0;
    // While the stream plays: when its last byte written will be heard (steady clock, in
    // 100-nanosecond units). Once it ran dry the server no longer tells.
    REFERENCE_TIME m_lastHeardAt = 0;
    REFERENCE_TIME m_lastTimingRequest = 0;
};

}  // namespace dshow
