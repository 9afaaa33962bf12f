/*
 * Translates a save setting into the numbers an MPEG encoder needs, by way of a fixed 188-byte
 * block. BuildMpegParameterBlock derives the stream kind and picture rate first, since most later
 * choices depend on them, then fills the block field by field. MpegParametersOfBlock reads it
 * back, limiting values to ranges its tables can answer. Both directions must agree on the offsets
 * and on the audio rate codes, whose numbering depends on the stream kind and the audio layer.
 */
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
    // Works in hundredths, with half a hundredth added against rounding: 23.976 becomes 2398 and
    // gives code 1, 29.97 becomes 2997 and gives code 4. The tests run downwards, so a rate
    // between two steps takes the lower one; anything under 23.97 falls back to code 4.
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

namespace {

// Offsets of the parameter block.
enum BlockOffset : std::size_t {
    // Each field is four bytes wide, so the last one, at 184, ends exactly at the block's 188
    // bytes. Offsets without a name stay zero.
    kSize = 0, kOne = 4, kFrames = 8, kGop = 16, kReferenceDistance = 20, kKind = 24, kWidth = 32, kHeight = 36,
    kAspectCode = 40, kRateCode = 44, kVideoRate = 48, kMotionA = 52, kMotionB = 56, kProgressiveA = 60,
    kVideoSystem = 68, kWidth2 = 84, kHeight2 = 88, kFieldOrder = 92, kProgressiveB = 96, kVariableRate = 116,
    kRateFlag = 132, kMaxRate = 136, kVariableVideoRate = 140, kStereo = 144, kAudioRateCode = 148,
    kSampleRate = 152, kSampleBytes = 156, kAudioLayer = 160, kRotate = 180, kRotateLength = 184,
};

void put(MpegParameterBlock& block, std::size_t offset, std::int64_t value)
{
    // Keeps the low 32 bits, lowest byte first, whatever the machine's byte order: 2,200,000 is
    // stored as C0 91 21 00.
    const auto v = std::uint32_t(std::int32_t(value));
    for (int i = 0; i < 4; ++i) block[offset + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

std::int32_t get(const MpegParameterBlock& block, std::size_t offset)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | block[offset + std::size_t(i)];
    return std::int32_t(v);
}

// The layer II bit rate (kbps) of an audio rate code.
int kbpsOfAudioCode(int code)
{
    constexpr int kRates[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    // A code outside the table, or 0, is read as 128 kbps.
    return code > 0 && code < int(std::size(kRates)) ? kRates[code] : 128;
}

// The audio rate code of kinds 2 and 4 from their audio rate r (kbps).
int audioRateCode(int kind, int choice, std::int64_t r, std::int32_t preset)
{
    if (choice == 1) {
        // The starting code holds for rates below 80 kbps; the steps rise, so the last threshold
        // reached decides.
        int code = kind == 4 ? preset : 8;
        constexpr std::pair<int, int> kSteps[] = {{80, 5},  {96, 6},  {112, 7},  {128, 8},  {160, 9},  {192, 10},
                                                  {224, 11}, {256, 12}, {320, 13}, {384, 14}, {448, 15}};
        for (const auto& [threshold, value] : kSteps)
            if (r >= threshold) code = value;
        return code;
    }
    int code = r >= 96 ? 1 : 0;
    constexpr std::pair<int, int> kSteps[] = {{112, 2}, {128, 3}, {160, 4}, {192, 5}, {224, 6}, {256, 7}, {320, 8}, {384, 9}};
    for (const auto& [threshold, value] : kSteps)
        if (r >= threshold) code = value;
    // Here kind 2 numbers its codes five higher: 224 kbps gives 11 for kind 2 and 6 for kind 4.
    // MpegParametersOfBlock adds the five back for kind 4, so both must change together.
    return kind == 2 ? code + 5 : code;
}

}  // namespace

MpegParameterBlock BuildMpegParameterBlock(const tagSAVE_SETTING_EX& setting)
{
    const tagSAVE_SETTING& s = setting.body;
    MpegParameterBlock b{};
    const int kind = MpegStreamKind(s.compressorIndex);
    const int rateCode = MpegFrameRateCode(s.frameRate);
    const bool quarter = setting.rotation == 90 || setting.rotation == 270;
    // A quarter turn swaps the sides, so a 720 x 480 setting is encoded as 480 x 720.
    const int width = quarter ? s.height : s.width, height = quarter ? s.width : s.height;
    // The defaults the setting gets before the block is built.
    std::int64_t kbps = s.videoBitRateKbps;
    if (kbps == 0 && s.compressorIndex == 2) kbps = 1130;
    std::int64_t maxKbps = s.videoMaxRateKbps;
    // About one and a half times the video rate, rounded down to a multiple of 400 by the integer
    // division: 1,130 gives 3,390 / 800 = 4, so 1,600.
    if (maxKbps == 0) maxKbps = 3 * kbps / 800 * 400;
    if (s.compressorIndex != 1) maxKbps = std::min<std::int64_t>(maxKbps, 8000);
    const bool rateFlag = s.mpegRateFlag != 0;
    const int videoSystem = rateCode == 4 ? 2 : rateCode == 3 ? 1 : 0;  // 29.97, 25, else

    put(b, kSize, 188);
    put(b, kOne, 1);
    put(b, kFrames, 999'999'999);
    // Either length is about half a second: 12 pictures at 25 per second, 15 at 30.
    put(b, kGop, rateCode == 3 ? 12 : 15);
    put(b, kReferenceDistance, 3);
    put(b, kKind, kind);
    put(b, kWidth, width);
    put(b, kHeight, height);
    // The later tests override the earlier ones, and the intra-only forms below overwrite this
    // field once more.
    int aspect = 2;
    if (kind <= 1 && videoSystem != 0) aspect = videoSystem == 2 ? 12 : 8;
    if (s.targetType == 257 && s.compressorIndex == 0) aspect = 1;
    if (s.targetType == 257 && (s.compressorIndex == 1 || s.compressorIndex == 3 || s.compressorIndex == 4) &&
        s.aspectX == 16 && setting.aspectY == 9)
        aspect = 3;
    put(b, kAspectCode, aspect);
    put(b, kRateCode, rateCode);
    const std::int64_t quality = s.quality;
    std::int64_t videoRate = 0;
    switch (kind) {
    // A rate given in the setting counts only below 1,856 kbps; otherwise the quality decides, and
    // 75 gives 75 x 15,600 + 160,000 = 1,330,000 bit/s.
    case 0: videoRate = kbps && kbps * 1000 < 1'856'000 ? kbps * 1000 : quality * 15'600 + 160'000; break;
    // Kind 2 goes by quality alone and ignores the setting's video rate: 75 gives 10,660,000
    // bit/s.
    case 2: videoRate = quality * 140'000 + 160'000; break;
    case 3: videoRate = rateFlag ? 2'000'000 : 2'200'000; break;
    default: videoRate = kbps * 1000; break;
    }
    // A quality above 100 replaces the rate for every kind; the special forms below can still
    // replace it again. That is why the rates are stored only after them.
    if (quality > 100) videoRate = 4'000'000;
    put(b, kMotionA, 4);
    put(b, kMotionB, width > 720 && height > 576 ? 4 : 8);
    put(b, kProgressiveA, s.fieldMode == 0);
    put(b, kProgressiveB, s.fieldMode == 0);
    put(b, kVideoSystem, videoSystem);
    put(b, kWidth2, width);
    put(b, kHeight2, height);
    put(b, kFieldOrder, s.fieldMode == 2);
    const bool variable = kind >= 2;
    put(b, kVariableRate, variable);
    put(b, kRateFlag, rateFlag || kind == 2);
    std::int64_t maxRate = 0;
    switch (kind) {
    case 0: maxRate = 1'856'000; break;
    case 1: maxRate = 1'450'000; break;
    case 3: maxRate = rateFlag ? 2'600'000 : 0; break;
    // Reached by kinds 2 and 4: kind 2 takes the maximum regardless, kind 4 only with the rate
    // flag set.
    default: maxRate = kind == 2 || rateFlag ? maxKbps * 1000 : 0; break;
    }
    // The intra-only forms of the MPEG target.
    if (s.targetType == 257 && s.compressorIndex == 0 && (s.videoEncoderChoice == 1 || s.videoEncoderChoice == 2)) {
        put(b, kGop, 1);
        // A distance of 1 is read back as no B frames, which together with a group of one picture
        // leaves only intra pictures.
        put(b, kReferenceDistance, 1);
        videoRate = s.videoEncoderChoice == 1 ? 1'130'000 : 104'857'200;
        put(b, kAspectCode, s.videoEncoderChoice == 1 ? 8 : 12);
        maxRate = 0;
    }
    if (s.targetType == 257 && s.compressorIndex == 3 && s.videoEncoderChoice == 1) {
        videoRate = maxRate = 104'857'200;
        put(b, kVariableRate, 1);
    }
    put(b, kVideoRate, videoRate);
    put(b, kMaxRate, maxRate);
    put(b, kVariableVideoRate, variable ? videoRate : 0);
    put(b, kStereo, s.audioFormat.nChannels != 1);
    // Read back, code 11 is 224 kbps and code 8 is 128; only kinds 2 and 4 follow the setting's
    // audio rate.
    int audioCode = kind == 1 ? 11 : 8;
    if (kind == 2 || kind == 4) {
        const std::int64_t r = kind == 4 ? s.audioBitRateKbps / 1000 : s.audioBitRateKbps;
        audioCode = audioRateCode(kind, s.audioEncoderChoice, r, s.preset);
    }
    put(b, kAudioRateCode, audioCode);
    put(b, kSampleRate, s.audioFormat.nSamplesPerSec);
    put(b, kSampleBytes, s.audioFormat.wBitsPerSample == 8 ? 1 : 2);
    put(b, kAudioLayer, s.audioEncoderChoice == 1 ? 2 : 1);
    // A quarter turn is told by a mark and the length of its name ("ROTATE"); the block has no room
    // for a pointer on this platform.
    if (quarter) {
        put(b, kRotate, 1);
        put(b, kRotateLength, 6);
    }
    return b;
}

MpegParameters MpegParametersOfBlock(const MpegParameterBlock& b)
{
    MpegParameters p;
    p.kind = std::clamp(get(b, kKind), 0, 4);
    // Keeps the index inside the table below, whose entry 0 is only a filler. The rates are exact
    // fractions: 30000/1001 is 29.97.
    p.rateCode = std::clamp(get(b, kRateCode), 1, 5);
    constexpr int kRates[][2] = {{0, 0}, {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}};
    p.rateNum = kRates[p.rateCode][0];
    p.rateDen = kRates[p.rateCode][1];
    p.gop = std::max(1, get(b, kGop));
    p.maxBFrames = std::max(0, get(b, kReferenceDistance) - 1);
    p.videoBitRate = std::max(0, get(b, kVideoRate));
    p.maxRate = std::max(0, get(b, kMaxRate));
    p.audioLayer = get(b, kAudioLayer) == 2 ? 2 : 1;
    // The rate the encoder will really use, not the source's, decides which list of bit rates
    // applies, so it is worked out first.
    const int encodedRate = MpegAudioEncodedRate(std::uint32_t(std::max(0, get(b, kSampleRate))));
    // Kind 4 counts the codes of the layer II rates from 96 kbit/s (its code 1) where kind 2 counts
    // them from 32 (code 6 there): the same rates.
    const int code = get(b, kAudioRateCode) + (p.kind == 4 && p.audioLayer == 1 ? 5 : 0);
    // The decoded rate is matched to the list for that sample rate: 224 kbps stays 224 at 44,100
    // Hz but becomes 160 below 32,000 Hz.
    p.audioBitRate = std::int64_t(MpegAudioBitRateKbps(kbpsOfAudioCode(code), encodedRate)) * 1000;
    return p;
}

MpegParameters MpegParametersOf(const tagSAVE_SETTING_EX& setting)
{
    // Going through the block keeps these values the same as those of a writer configured with the
    // block itself.
    return MpegParametersOfBlock(BuildMpegParameterBlock(setting));
}

}  // namespace encodrix
