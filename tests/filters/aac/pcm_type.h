// The media type of interleaved PCM audio.
#pragma once

#include "platform/dshow/media.h"

namespace filtertest {

// Builds a media type whose size fields agree with its wave format: the block align is channels *
// bits / 8, so 16-bit stereo gives 4, and the byte rate and sample size follow from it.
inline dshow::MediaType PcmType(dshow::WORD channels, dshow::DWORD rate, dshow::WORD bits)
{
    dshow::MediaType type;
    type.majortype = dshow::MEDIATYPE_Audio;
    type.subtype = dshow::MEDIASUBTYPE_PCM;
    win::WAVEFORMATEX wave;
    wave.wFormatTag = win::WAVE_FORMAT_PCM;
    wave.nChannels = channels;
    wave.nSamplesPerSec = rate;
    wave.wBitsPerSample = bits;
    wave.nBlockAlign = dshow::WORD(channels * bits / 8);
    wave.nAvgBytesPerSec = rate * wave.nBlockAlign;
    type.lSampleSize = wave.nBlockAlign;
    type.setFormat(dshow::FORMAT_WaveFormatEx, wave);
    return type;
}

}  // namespace filtertest
