#include "export/mpeg_parameters.h"

#include "platform/mediasink/media_sink.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <span>

namespace encodrix {

int MpegStreamKind(std::uint16_t compressorIndex)
{
    constexpr int kKinds[] = {0, 2, 1, 4, 3};
    return compressorIndex < std::size(kKinds) ? kKinds[compressorIndex] : 0;
}

int MpegFrameRateCode(double frameRate)
{
    const int r = int((frameRate + 0.005) * 100);
    if (r >= 3000) return 5;
    if (r >= 2997) return 4;
    if (r >= 2500) return 3;
    if (r >= 2400) return 2;
    if (r >= 2397) return 1;
    return 4;
}

int MpegAudioBitRateKbps(int kbps, int sampleRate)
{
    // Layer II rates of MPEG-1 (32,000 Hz and above) and of the lower rates of MPEG-2.
    constexpr int kHigh[] = {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    constexpr int kLow[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    const std::span<const int> rates = sampleRate >= 32000 ? std::span<const int>(kHigh) : std::span<const int>(kLow);
    int chosen = rates[0];
    for (int rate : rates)
        if (std::abs(rate - kbps) < std::abs(chosen - kbps)) chosen = rate;
    return chosen;
}

int MpegAudioEncodedRate(std::uint32_t sampleRate)
{
    return mediasink::EncoderSampleRate("mp2", int(sampleRate));
}

MpegParameters MpegParametersOf(const tagSAVE_SETTING_EX& setting)
{
    const tagSAVE_SETTING& s = setting.body;
    MpegParameters p;
    p.kind = MpegStreamKind(s.compressorIndex);
    p.rateCode = MpegFrameRateCode(s.frameRate);
    constexpr int kRates[][2] = {{0, 0}, {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}};
    p.rateNum = kRates[p.rateCode][0];
    p.rateDen = kRates[p.rateCode][1];

    // The defaults the setting gets before the block is built, on local copies.
    std::int64_t kbps = s.videoBitRateKbps;
    if (kbps == 0 && s.compressorIndex == 2) kbps = 1130;
    std::int64_t maxKbps = s.videoMaxRateKbps;
    if (maxKbps == 0) maxKbps = 3 * kbps / 800 * 400;
    if (s.compressorIndex != 1) maxKbps = std::min<std::int64_t>(maxKbps, 8000);
    const bool rateFlag = s.mpegRateFlag != 0;

    const std::int64_t quality = s.quality;
    switch (p.kind) {
    case 0: p.videoBitRate = kbps && kbps * 1000 < 1'856'000 ? kbps * 1000 : quality * 15'600 + 160'000; break;
    case 2: p.videoBitRate = quality * 140'000 + 160'000; break;
    case 3: p.videoBitRate = rateFlag ? 2'000'000 : 2'200'000; break;
    default: p.videoBitRate = kbps * 1000; break;
    }
    if (quality > 100) p.videoBitRate = 4'000'000;
    switch (p.kind) {
    case 0: p.maxRate = 1'856'000; break;
    case 1: p.maxRate = 1'450'000; break;
    case 3: p.maxRate = rateFlag ? 2'600'000 : 0; break;
    default: p.maxRate = p.kind == 2 || rateFlag ? maxKbps * 1000 : 0; break;
    }
    p.gop = p.rateCode == 3 ? 12 : 15;
    if (s.targetType == 257 && s.compressorIndex == 0 && (s.videoEncoderChoice == 1 || s.videoEncoderChoice == 2)) {
        p.gop = 1;
        p.maxBFrames = 0;
        p.videoBitRate = s.videoEncoderChoice == 1 ? 1'130'000 : 104'857'200;
        p.maxRate = 0;
    }

    p.audioLayer = s.audioEncoderChoice == 1 ? 2 : 1;
    const int audioKbps = int(p.kind == 4 ? s.audioBitRateKbps / 1000 : s.audioBitRateKbps);
    const int defaultKbps = p.kind == 1 ? 224 : 128;
    const int wantedKbps = (p.kind == 2 || p.kind == 4) && audioKbps ? audioKbps : defaultKbps;
    p.audioBitRate = std::int64_t(MpegAudioBitRateKbps(wantedKbps, MpegAudioEncodedRate(s.audioFormat.nSamplesPerSec))) * 1000;
    return p;
}

}  // namespace encodrix
