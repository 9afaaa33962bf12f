// MPEG audio frame headers (layers I to III; MPEG-1, MPEG-2 and MPEG-2.5) and the search for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct MpegAudioHeader {
    std::uint32_t word = 0;  // the four header bytes, big-endian
    std::size_t offset = 0;  // where it starts in the searched buffer

    int version() const { return (word >> 19) & 3; }  // 0 MPEG-2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
    int layer() const { return (word >> 17) & 3; }    // 1 layer III, 2 layer II, 3 layer I
    bool padded() const { return (word >> 9) & 1; }
    bool mono() const { return ((word >> 6) & 3) == 3; }
    int bitrateKbps() const;
    int sampleRate() const;  // 0 for the reserved values
    // Bytes of the frame this header opens.
    std::uint32_t frameLength() const;
    // "MPEG-1 layer 3" and the like.
    std::u16string codecName() const;
    // Bytes of side information between the header and the frame's data (layer III).
    int sideInfoSize() const;
};

// Header bits that stay the same from frame to frame of one stream: sync, version, layer, sample rate.
inline constexpr std::uint32_t kMpegAudioStreamBits = 0xFFFE0C00;

// The frame header that starts exactly at `at` in `data`, when one does (as below).
std::optional<MpegAudioHeader> MpegAudioHeaderAt(const std::uint8_t* data, std::size_t size, std::size_t at);

// The first frame header at or after `from` in `data`: 0xFF, then a byte of at least 0xE0 with a valid
// version and layer, then a byte with a valid bit rate and sample rate, and a fourth byte inside the data.
std::optional<MpegAudioHeader> FindMpegAudioHeader(const std::uint8_t* data, std::size_t size, std::size_t from);

// The sample rate a version and a rate index give; 0 when invalid.
int MpegAudioSampleRate(int version, int rateIndex);
