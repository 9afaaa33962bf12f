/*
 * Translates between the platform's wave format record and the PCM description used here.
 * PcmFormatFrom refuses values outside the limits below, whereas DefaultPcmFormat pulls them
 * inside.
 */
#include "platform/ingestor/pcm_format.h"

#include <algorithm>

namespace ingestor {
namespace {

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int kMaxChannels = 8;

}  // namespace

win::WAVEFORMATEX PcmFormat::ToWaveFormat() const
{
    win::WAVEFORMATEX format;
    format.wFormatTag = floatingPoint ? kWaveFormatIeeeFloat : win::WAVE_FORMAT_PCM;
    format.nChannels = static_cast<win::WORD>(channels);
    format.nSamplesPerSec = static_cast<win::DWORD>(sampleRate);
    format.wBitsPerSample = static_cast<win::WORD>(bitsPerSample);
    format.nBlockAlign = static_cast<win::WORD>(blockAlign());
    // 44100 Hz with 2 channels of 16 bits gives 44100 * 4 = 176400 bytes per second.
    format.nAvgBytesPerSec = static_cast<win::DWORD>(sampleRate * blockAlign());
    format.cbSize = 0;
    return format;
}

std::optional<PcmFormat> PcmFormatFrom(const win::WAVEFORMATEX& format)
{
    PcmFormat pcm;
    const win::DWORD rate = format.nSamplesPerSec;  // the record is packed: read the field by value
    // The cap is one above the limit, so an excessive rate cannot turn negative as an int and
    // still fails the range check: 4000000000 becomes 384001 and is refused.
    pcm.sampleRate = static_cast<int>(std::min<win::DWORD>(rate, kMaxRate + 1));
    pcm.channels = format.nChannels;
    pcm.bitsPerSample = format.wBitsPerSample;
    pcm.floatingPoint = format.wFormatTag == kWaveFormatIeeeFloat;
    if (format.wFormatTag != win::WAVE_FORMAT_PCM && !pcm.floatingPoint) return std::nullopt;
    if (pcm.sampleRate < kMinRate || pcm.sampleRate > kMaxRate) return std::nullopt;
    if (pcm.channels < 1 || pcm.channels > kMaxChannels) return std::nullopt;
    const bool bitsKnown = pcm.floatingPoint ? pcm.bitsPerSample == 32
                                             : (pcm.bitsPerSample == 8 || pcm.bitsPerSample == 16 ||
                                                pcm.bitsPerSample == 24 || pcm.bitsPerSample == 32);
    if (!bitsKnown) return std::nullopt;
    // A block alignment of 0 counts as not stated and is accepted; otherwise 16-bit stereo, for
    // example, must say 4.
    if (format.nBlockAlign != 0 && format.nBlockAlign != pcm.blockAlign()) return std::nullopt;
    return pcm;
}

PcmFormat DefaultPcmFormat(int sampleRate, int channels)
{
    PcmFormat pcm;
    // Unusable source values still give a valid format: a rate of 0 becomes 1000 and 0 channels
    // become 1.
    pcm.sampleRate = std::clamp(sampleRate, kMinRate, kMaxRate);
    pcm.channels = std::clamp(channels, 1, kMaxChannels);
    pcm.bitsPerSample = 16;
    return pcm;
}

}  // namespace ingestor
