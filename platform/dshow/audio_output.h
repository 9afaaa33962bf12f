// Where the audio renderer's sound goes: a sound device (PulseAudio), or nowhere.
#pragma once

#include "platform/dshow/media.h"

#include <cstddef>
#include <optional>

namespace dshow {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual bool Open(const win::WAVEFORMATEX& format) = 0;
    virtual void Close() = 0;
    // False once the device went away (its server ended, its stream failed).
    virtual bool Alive() = 0;
    // Bytes the output takes now without waiting.
    virtual std::size_t Writable() = 0;
    virtual void Write(const BYTE* data, std::size_t bytes) = 0;
    virtual void SetPlaying(bool playing) = 0;
    // Drops what waits to be played.
    virtual void Flush() = 0;
    // Plays what was written even when it does not fill the device's buffer (the stream ends).
    virtual void PlayOut() = 0;
    // Measured: how long until the last byte written is heard (negative once it was), and whether
    // the device plays the stream now, or waits for it to fill up before it starts (else it ran
    // dry); nullopt when unknown.
    struct Playout {
        REFERENCE_TIME pending = 0;
        bool playing = false;
        bool filling = false;
    };
    virtual std::optional<Playout> Measure() = 0;
    // Measured: how far ahead of its time sound is written to be heard in time.
    virtual REFERENCE_TIME Latency() = 0;
    virtual void SetVolume(double linear) = 0;
};

// Plays nothing; the renderer still keeps time. For machines without sound, and tests.
class NullAudioOutput final : public AudioOutput {
public:
    bool Open(const win::WAVEFORMATEX&) override { return true; }
    void Close() override {}
    bool Alive() override { return true; }
    std::size_t Writable() override { return std::size_t(1) << 30; }
    void Write(const BYTE*, std::size_t) override {}
    void SetPlaying(bool) override {}
    void Flush() override {}
    void PlayOut() override {}
    std::optional<Playout> Measure() override { return std::nullopt; }
    REFERENCE_TIME Latency() override { return 0; }
    void SetVolume(double) override {}
};

}  // namespace dshow
