/*
 * Generates a sine tone in 20 ms chunks, paced by the steady clock. start fixes the time origin
 * and clears the sample count; read derives the waiting time, the wave and the timestamp from that
 * count. Since each is worked out from the origin and not added up, rounding errors do not build
 * up and chunks join without a jump in phase.
 */
#include "platform/shutterbox/synthetic_tone.h"

#include <cmath>
#include <numbers>
#include <thread>

namespace shutterbox {
namespace {

constexpr int kChunkSamples = kAudioRate / 50;  // 20 ms
constexpr double kFrequency = 440.0;
constexpr double kAmplitude = 0.3 * 32767;

}  // namespace

std::vector<std::int16_t> SyntheticTone::Samples(std::int64_t first, int frames)
{
    std::vector<std::int16_t> samples(std::size_t(frames) * kAudioChannels);
    for (int i = 0; i < frames; ++i) {
        const double t = double(first + i) / kAudioRate;
        const auto v = static_cast<std::int16_t>(std::lround(kAmplitude * std::sin(2 * std::numbers::pi * kFrequency * t)));
        for (int c = 0; c < kAudioChannels; ++c) samples[std::size_t(i) * kAudioChannels + std::size_t(c)] = v;
    }
    return samples;
}

bool SyntheticTone::start()
{
    m_running = true;
    m_start = Clock::now();
    m_samplesMade = 0;
    return true;
}

void SyntheticTone::stop()
{
    m_running = false;
}

ReadStatus SyntheticTone::read(AudioChunk& chunk, int timeoutMs)
{
    if (!m_running) return ReadStatus::Failed;
    // The first chunk is complete 20 ms after m_start, the second after 40 ms. Multiplying before
    // dividing keeps the fraction of a second that whole-number division would drop.
    const auto chunkEnd = m_start + std::chrono::microseconds((m_samplesMade + kChunkSamples) * 1000000 / kAudioRate);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // A timeout leaves the count alone, so the next read waits for the same chunk. A late reader
    // gets the overdue chunks without sleeping, and no samples are lost.
    if (chunkEnd > deadline) {
        std::this_thread::sleep_until(deadline);
        return ReadStatus::Timeout;
    }
    std::this_thread::sleep_until(chunkEnd);  // the samples exist once their time has passed
    chunk.samples = Samples(m_samplesMade, kChunkSamples);
    // The timestamp is that of the chunk's first sample, so it lies at least 20 ms before the
    // moment read returns.
    const auto first = m_start + std::chrono::microseconds(m_samplesMade * 1000000 / kAudioRate);
    chunk.timestampUs = std::chrono::duration_cast<std::chrono::microseconds>(first.time_since_epoch()).count();
    m_samplesMade += kChunkSamples;
    return ReadStatus::Frame;
}

}  // namespace shutterbox
