/*
 * Decodes the short headers that describe AAC and AC-3 audio into object type, sample rate,
 * channels and bit rate. The two AAC parsers share the rate and channel tables and return nothing
 * when no usable sample rate comes out; the AC-3 functions are plain table lookups on codes the
 * caller has already extracted.
 */
#include "mediainfo/audio_configs.h"

#include "mediainfo/bit_reader.h"

namespace {

constexpr std::uint32_t kSampleRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                            22050, 16000, 12000, 11025, 8000,  7350};
// Channels by channel configuration; 0 where a program configuration element gives them.
constexpr int kChannels[16] = {0, 1, 2, 3, 4, 5, 6, 8, 0, 0, 0, 7, 8, 24, 8, 0};

constexpr int kSbr = 5, kParametricStereo = 29, kEscape = 31;

// Types above 30 take an escape: 31 in the first five bits, then six more, so 31 followed by 4
// gives 36.
int ObjectType(BitReader& bits)
{
    const int type = int(bits.Read(5));
    return type == kEscape ? 32 + int(bits.Read(6)) : type;
}

std::uint32_t SampleRate(BitReader& bits)
{
    const std::uint32_t index = bits.Read(4);
    // Index 15 means that the rate itself follows in 24 bits. Indexes 13 and 14 give 0, which the
    // caller rejects.
    if (index == 15) return bits.Read(24);
    return index < 13 ? kSampleRates[index] : 0;
}

}  // namespace

std::optional<AudioConfig> ParseAudioSpecificConfig(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return std::nullopt;
    BitReader bits(data, size);
    AudioConfig c;
    // Fields must be read in this order. The bytes 12 10 give type 2, rate index 4 (44,100 Hz) and
    // 2 channels.
    c.objectType = ObjectType(bits);
    c.sampleRate = SampleRate(bits);
    const int channelConfiguration = int(bits.Read(4));
    c.channels = kChannels[channelConfiguration];
    if (c.objectType == kSbr || c.objectType == kParametricStereo) {
        // Explicit band replication: the output runs at the extension's rate; parametric stereo
        // makes two channels of one.
        if (c.objectType == kParametricStereo && c.channels == 1) c.channels = 2;
        c.sampleRate = SampleRate(bits);
        c.objectType = ObjectType(bits);
    }
    if (c.sampleRate == 0) return std::nullopt;
    return c;
}

std::optional<AdtsHeader> ParseAdtsHeader(const std::uint8_t* data, std::size_t size)
{
    // Sync (12 bits), version, layer 0, protection absent, profile, rate index, private bit, channel
    // configuration, four flags, frame length (13 bits).
    if (size < 7 || data[0] != 0xFF || (data[1] & 0xF6) != 0xF0) return std::nullopt;
    BitReader bits(data + 2, 5);
    AdtsHeader h;
    h.config.objectType = int(bits.Read(2)) + 1;
    const std::uint32_t rateIndex = bits.Read(4);
    bits.SkipBits(1);
    h.config.channels = kChannels[bits.Read(3)];
    bits.SkipBits(4);
    h.frameLength = bits.Read(13);
    // The frame length includes the 7-byte header, so a smaller value is impossible.
    if (rateIndex >= 13 || h.frameLength < 7) return std::nullopt;
    h.config.sampleRate = kSampleRates[rateIndex];
    return h;
}

std::uint32_t Ac3Bitrate(unsigned rateCode)
{
    static constexpr std::uint32_t kKbps[19] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                                192, 224, 256, 320, 384, 448, 512, 576, 640};
    return rateCode < 19 ? kKbps[rateCode] * 1000 : 0;
}

// The counts leave out the low-frequency channel: mode 7 gives 5.
int Ac3Channels(unsigned codingMode)
{
    static constexpr int kModes[8] = {2, 1, 2, 3, 3, 4, 4, 5};
    return kModes[codingMode & 7];
}
