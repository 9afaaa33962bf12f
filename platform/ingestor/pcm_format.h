// The PCM formats a media object gives its sound in: integer PCM of 8, 16, 24 or 32 bits, or 32-bit
// floating point, 1 to 8 interleaved channels.
#pragma once

#include "platform/win/types.h"

#include <optional>

namespace ingestor {

inline constexpr win::WORD kWaveFormatIeeeFloat = 3;

struct PcmFormat {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    bool floatingPoint = false;

    int blockAlign() const { return channels * bitsPerSample / 8; }
    win::WAVEFORMATEX ToWaveFormat() const;
    friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};

// The format a caller asks for; nothing when it is not one of the formats above or its fields
// disagree (a block alignment that is not channels x bytes per sample).
std::optional<PcmFormat> PcmFormatFrom(const win::WAVEFORMATEX& format);

// 16-bit PCM at the source's rate and with its channels (at most 8).
PcmFormat DefaultPcmFormat(int sampleRate, int channels);

}  // namespace ingestor
