// The synthetic camera's microphone: a steady 440 Hz tone.
#pragma once

#include "platform/shutterbox/audio_source.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace shutterbox {

class SyntheticTone final : public AudioSource {
public:
    static const char* displayName() { return "QZ Synthetic Microphone"; }
    static const char* sourceName() { return "synthetic:tone"; }

    bool start() override;
    void stop() override;
    ReadStatus read(AudioChunk& chunk, int timeoutMs) override;

    // `frames` sample frames of the tone, from sample frame `first` on.
    static std::vector<std::int16_t> Samples(std::int64_t first, int frames);

private:
    using Clock = std::chrono::steady_clock;
    bool m_running = false;
    Clock::time_point m_start;
    std::int64_t m_samplesMade = 0;
};

}  // namespace shutterbox
