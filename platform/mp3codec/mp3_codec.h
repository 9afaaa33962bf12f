// The system's MP3 codec: the MPEG Layer-3 formats it offers for a PCM source, the choice of one
// for a bit rate, and the codec opened for it.
#pragma once

#include <lame/lame.h>

#include <cstdint>
#include <vector>

namespace mp3codec {

struct Format {
    std::uint32_t sampleRate;
    int channels;
    std::uint32_t avgBytesPerSec;
};

// The formats offered for a PCM source, in the codec's order (highest rate first); empty when none.
std::vector<Format> OfferedFormats(std::uint32_t sampleRate, int channels);
// The format for a bit rate in kbps: the exact rate at the source's sample rate, then the exact rate
// at its channel count, then the highest not above it, else the last seen; false when no format has
// the source's sample rate and channels.
bool ChooseFormat(const std::vector<Format>& formats, std::uint32_t sampleRate, int channels, int kbps,
                  Format& chosen);
// The codec opened for the format chosen for a PCM source and bit rate; null when it cannot be.
// The caller closes it with lame_close.
lame_t OpenFor(std::uint32_t sampleRate, int channels, int kbps);
// Whether the codec makes MP3 of 16-bit stereo 44,100 Hz PCM at 320 kbps; nothing stays open.
bool CanEncodeCdAudio();

}  // namespace mp3codec
