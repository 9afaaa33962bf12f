// Reading written media files back with FFmpeg's own tools, independent of the writers: what
// ffprobe says of the container and streams, the span of the pictures, and the sound decoded back
// and compared with the tone the tests feed.
#pragma once

#include "export/save_setting.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace encodrixtest {

struct Probed {
    QString format, videoCodec, audioCodec;
    int width = 0, height = 0, frames = -1;
    double duration = -1;
    // From the first picture's time to the last one's end, in seconds (the stream's duration where
    // the packets carry no times).
    double videoSpan = -1;
};
Probed ProbeFile(const QString& path);

// The feeding tone: 440 Hz at a quarter of full scale, the same on every channel.
inline constexpr double kToneHz = 440.0;
inline constexpr double kToneLevel = 0.25;
// `bytes` of the tone in the setting's PCM format (8-bit unsigned; 16, 24 or 32-bit signed),
// continuing from sample frame `sample`.
std::vector<std::uint8_t> Tone(const win::WAVEFORMATEX& format, std::uint32_t bytes, std::uint64_t& sample);

struct HeardTone {
    bool decoded = false;
    double span = 0;       // seconds from the tone's first sound to its last
    double toneShare = 0;  // the share of the sound's power at the tone's frequency (1: a pure tone)
};
// Decodes the first audio stream to mono at `rate` and finds the tone in it.
HeardTone ListenTo(const QString& path, int rate);
// The same over mono 16-bit samples.
HeardTone FindTone(const std::vector<std::int16_t>& samples, int rate);

}  // namespace encodrixtest
