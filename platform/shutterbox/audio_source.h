// A microphone as the capture engine records it: 16-bit stereo at 48 kHz, read in short chunks on
// the engine's sound thread.
#pragma once

#include "platform/shutterbox/frame_source.h"

#include <cstdint>
#include <vector>

namespace shutterbox {

inline constexpr int kAudioRate = 48000;
inline constexpr int kAudioChannels = 2;

struct AudioChunk {
    std::vector<std::int16_t> samples;  // interleaved, kAudioChannels per sample frame
    std::int64_t timestampUs = 0;       // CLOCK_MONOTONIC time of the first sample
};

class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual bool start() = 0;
    virtual void stop() = 0;
    // Waits at most `timeoutMs` for the next chunk.
    virtual ReadStatus read(AudioChunk& chunk, int timeoutMs) = 0;
};

}  // namespace shutterbox
