// The audio renderer: 16-bit PCM handed to a sound output ahead of its time by the output's
// measured latency, with IBasicAudio volume. It offers the graph its clock, which the device steers
// while sound plays. Sound is written without holes: a gap in the time stamps is filled with
// silence and an overlap left out. At rates other than 1 the sound is left out (the picture goes on
// at the new rate). A device that goes away is reported once (EC_DEVICE_LOST) and the stream goes
// on in time without sound.
#pragma once

#include "platform/dshow/audio_output.h"
#include "platform/dshow/renderer_base.h"
#include "platform/dshow/steered_clock.h"

#include <chrono>
#include <memory>
#include <optional>

namespace dshow {

class AudioRenderer final : public Extends<RendererBase, IBasicAudio, IReferenceClock> {
public:
    // Without a device (`output` null) the renderer keeps time silently.
    AudioRenderer(const CLSID& clsid, std::unique_ptr<AudioOutput> output);

    HRESULT CheckMediaType(const MediaType& type) override;
    HRESULT OnConnected(const MediaType& type) override;
    void OnDisconnected() override;

    HRESULT put_Volume(long volume) override;
    HRESULT get_Volume(long* volume) override;
    HRESULT GetTime(REFERENCE_TIME* now) override;

protected:
    void ShowPreroll(IMediaSample*) override {}
    void Render(IMediaSample* sample) override;
    REFERENCE_TIME LeadTime() override;
    void WaitUntilPlayed() override;
    void OnFlush() override;
    void ProcessNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
    void ProcessEndOfStream() override;
    void OnStateChanged(FILTER_STATE from, FILTER_STATE to) override;

private:
    ~AudioRenderer() override;
    bool SoundPlays() const;
    // Writes `bytes` of `data` (silence when null) as the device takes them; false when it stopped.
    bool WriteAll(const BYTE* data, std::size_t bytes);
    void ReportDeviceLost();
    void ForgetWritten();
    std::size_t BytesFor(REFERENCE_TIME span) const;
    REFERENCE_TIME WrittenEndLocked() const;

    std::unique_ptr<AudioOutput> m_output;
    std::atomic<long> m_volume{0};
    std::atomic<bool> m_deviceLost{false};
    std::size_t m_block = 1;
    std::uint64_t m_bytesPerSecond = 1;

    // What the device was given in this segment: from stream time `m_origin`, `m_written` bytes
    // without holes. Guards also the writes, so that a clock reading sees both in step.
    std::mutex m_writtenMutex;
    bool m_anyWritten = false;
    REFERENCE_TIME m_origin = 0;
    std::uint64_t m_written = 0;
    std::optional<std::chrono::steady_clock::time_point> m_fillingSince;  // the device waits to start
    SteeredClock m_clock;
};

}  // namespace dshow
