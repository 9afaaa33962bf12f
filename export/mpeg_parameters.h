// The MPEG encoder's parameters as the save setting chooses them: stream kind, picture rate, bit
// rates and picture group, shared by the MPEG writers.
#pragma once

#include "export/save_setting.h"

#include <array>
#include <cstdint>

namespace encodrix {

struct MpegParameters {
    int kind = 0;               // 0 MPEG-1, 1 VCD, 2 MPEG-2, 3 DVD, 4 SVCD
    int rateCode = 3;           // 1 23.976, 2 24, 3 25, 4 29.97, 5 30
    int rateNum = 25, rateDen = 1;
    std::int64_t videoBitRate = 0;  // bit/s; 0: by quality
    std::int64_t maxRate = 0;       // bit/s; 0: none
    int gop = 15;
    int maxBFrames = 2;             // reference distance less one
    std::int64_t audioBitRate = 0;  // bit/s
    int audioLayer = 1;             // 2 when the audio encoder choice is 1
};

// The encoder's 188-byte parameter block (little-endian ints at fixed offsets) as a setting fills
// it; the MPEG writer filter is configured with it and the writer reads it back.
using MpegParameterBlock = std::array<std::uint8_t, 188>;
MpegParameterBlock BuildMpegParameterBlock(const tagSAVE_SETTING_EX& setting);
// What an encoder of FFmpeg takes from a parameter block (the sample rate for the sound's rate).
MpegParameters MpegParametersOfBlock(const MpegParameterBlock& block);

// Stream kind of a compressor index: 0 -> 0, 1 -> 2, 2 -> 1, 3 -> 4, 4 -> 3, others 0.
int MpegStreamKind(std::uint16_t compressorIndex);
// The picture-rate code of a frame rate and the rate it stands for.
int MpegFrameRateCode(double frameRate);
// Everything the graph writer's MPEG encoder takes from a setting (the setting is not changed):
// the parameters of the block the setting fills.
MpegParameters MpegParametersOf(const tagSAVE_SETTING_EX& setting);
// The MPEG audio layer II bit rate (kbps) nearest `kbps` that the encoder takes at a sample rate
// (below 32,000 Hz the lower rates of MPEG-2 apply).
int MpegAudioBitRateKbps(int kbps, int sampleRate);
// The sample rate the layer II encoder codes a source rate at (the nearest one it takes).
int MpegAudioEncodedRate(std::uint32_t sampleRate);

}  // namespace encodrix
