// Audio configurations that containers carry for their codecs: the MPEG-4 AudioSpecificConfig (AAC),
// ADTS frame headers, and the AC-3 tables. They give the real sample rate and channel count where a
// container's own fields are placeholders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

struct AudioConfig {
    int objectType = 0;           // MPEG-4 audio object type (2 is AAC LC)
    std::uint32_t sampleRate = 0;  // the decoded rate: with spectral band replication, the doubled one
    int channels = 0;             // 0 when a program configuration element says it
};

// An AudioSpecificConfig (ISO 14496-3); nothing when it names no valid rate.
std::optional<AudioConfig> ParseAudioSpecificConfig(const std::uint8_t* data, std::size_t size);

// An ADTS frame header at `data`: its configuration and the frame's length in bytes.
struct AdtsHeader {
    AudioConfig config;
    std::uint32_t frameLength = 0;
};
std::optional<AdtsHeader> ParseAdtsHeader(const std::uint8_t* data, std::size_t size);

// AC-3: the bit rate of a frame-size code's upper five bits (0 to 18), in bit/s, and the channels of an
// audio coding mode (0 to 7), without the low-frequency channel.
std::uint32_t Ac3Bitrate(unsigned rateCode);
int Ac3Channels(unsigned codingMode);
