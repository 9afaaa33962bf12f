// Feeding a writer what it asks for, as a session does: moving pictures and blocks of the tone.
#pragma once

#include "export/media_writer.h"
#include "tests/export/media_probe.h"
#include "tests/export/writer_test_support.h"

#include <gtest/gtest.h>

namespace encodrixtest {

// A 320 x 240 setting of `target` at 25 frames a second, with 16-bit stereo sound at 44,100 Hz.
inline tagSAVE_SETTING_EX MediaSetting(const QString& path, std::uint16_t target, std::uint32_t videoMs,
                                       std::uint32_t audioMs)
{
    tagSAVE_SETTING_EX s = VideoSetting(path, target, 320, 240, 25.0, videoMs);
    const tagSAVE_SETTING_EX audio = AudioSetting(path, target, audioMs, 44100, 2);
    s.body.audioDurationMs = audio.body.audioDurationMs;
    s.body.audioFormat = audio.body.audioFormat;
    s.body.quality = 75;
    return s;
}

// What Feed gave.
struct Fed {
    int frames = 0;
    std::uint64_t samples = 0;  // sample frames of sound
};

// Feeds the writer until it needs nothing more: 160 x 120 moving pictures and sound in blocks of
// `audioBlockMs` (200 ms by default, whole sample frames). A writer that keeps asking long after
// its durations fails the test.
inline Fed Feed(encodrix::CMediaWriter& writer, std::uint32_t audioBlockMs = 200)
{
    Fed fed;
    const auto& s = writer.Setting().body;
    const win::WAVEFORMATEX& format = s.audioFormat;
    std::uint64_t sample = 0;
    int frameIndex = 0;
    const double rate = s.frameRate > 0 ? s.frameRate : 1;
    const long long limit = (long long)(s.videoDurationMs * rate / 1000) + s.audioDurationMs / audioBlockMs + 100;
    for (long long step = 0; step <= limit; ++step) {
        const int need = writer.SampleNeed();
        if (need == NeedNothing) return fed;
        if (need == NeedVideo) {
            RgbFrame frame(160, 120, [&](int x, int y, std::uint8_t* bgr) {
                bgr[0] = std::uint8_t(x + frameIndex * 4);
                bgr[1] = std::uint8_t(y * 2);
                bgr[2] = std::uint8_t(x < 80 ? 220 : 30);
            });
            EXPECT_EQ(writer.WriteMapDib(&frame.record, 1), 1) << "frame " << frameIndex;
            ++frameIndex;
            fed.frames = frameIndex;
        } else {
            const std::uint32_t bytes =
                std::uint32_t(std::uint64_t(format.nAvgBytesPerSec) * audioBlockMs / 1000 / format.nBlockAlign * format.nBlockAlign);
            const auto tone = Tone(format, bytes, sample);
            EXPECT_EQ(writer.WriteAudio(tone.data(), bytes), 1);
            fed.samples = sample;
        }
        if (::testing::Test::HasFailure()) return fed;
    }
    ADD_FAILURE() << "the writer still asks for samples (" << writer.SampleNeed() << ") past its durations";
    return fed;
}

}  // namespace encodrixtest
