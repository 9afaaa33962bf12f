// The audio renderer: 16-bit PCM handed to a sound output when its time comes (a little ahead, by
// the output's buffering), with IBasicAudio volume. It offers the graph its clock. At rates other
// than 1 the sound is left out (the picture goes on at the new rate).
#pragma once

#include "platform/dshow/renderer_base.h"

#include <memory>

namespace dshow {

// Where the sound goes: a device (PulseAudio) or nowhere.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual bool Open(const win::WAVEFORMATEX& format) = 0;
    virtual void Close() = 0;
    // Bytes the output takes now without waiting.
    virtual std::size_t Writable() = 0;
    virtual void Write(const BYTE* data, std::size_t bytes) = 0;
    virtual void SetPlaying(bool playing) = 0;
    // Drops what waits to be played.
    virtual void Flush() = 0;
    // How long what was written takes to be heard.
    virtual REFERENCE_TIME Buffered() = 0;
    virtual REFERENCE_TIME Latency() = 0;
    virtual void SetVolume(double linear) = 0;
};

// Plays nothing; the renderer still keeps time. For tests and machines without sound.
class NullAudioOutput final : public AudioOutput {
public:
    bool Open(const win::WAVEFORMATEX&) override { return true; }
    void Close() override {}
    std::size_t Writable() override { return std::size_t(1) << 30; }
    void Write(const BYTE*, std::size_t) override {}
    void SetPlaying(bool) override {}
    void Flush() override {}
    REFERENCE_TIME Buffered() override { return 0; }
    REFERENCE_TIME Latency() override { return 0; }
    void SetVolume(double) override {}
};

class AudioRenderer final : public Extends<RendererBase, IBasicAudio, IReferenceClock> {
public:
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
    void OnStateChanged(FILTER_STATE from, FILTER_STATE to) override;

private:
    ~AudioRenderer() override;
    const std::unique_ptr<AudioOutput> m_output;
    std::atomic<long> m_volume{0};
};

}  // namespace dshow
