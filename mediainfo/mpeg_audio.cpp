/*
 * Finds MPEG audio frame headers in a byte buffer and derives rates, frame length and codec name
 * from the header word. The search tries each offset through MpegAudioHeaderAt, which rejects
 * reserved field values, so the accessors can index their tables directly. A match is only
 * plausible: callers confirm it by looking for another header frameLength() bytes further on.
 */
#include "mediainfo/mpeg_audio.h"

namespace {

// Kilobits per second by [MPEG-1 or not][layer: 3 = I, 2 = II, 1 = III][index].
constexpr short kBitrates[2][4][16] = {
    {
        // MPEG-2 and MPEG-2.5
        {},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    },
    {
        // MPEG-1
        {},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    },
};

constexpr int kSampleRates[4][3] = {
    {11025, 12000, 8000},   // MPEG-2.5
    {0, 0, 0},              // reserved
    {22050, 24000, 16000},  // MPEG-2
    {44100, 48000, 32000},  // MPEG-1
};

}  // namespace

// Gives 0 for a reserved or out-of-range index, which callers must check before dividing.
int MpegAudioSampleRate(int version, int rateIndex)
{
    return version >= 0 && version < 4 && rateIndex >= 0 && rateIndex < 3 ? kSampleRates[version][rateIndex] : 0;
}

int MpegAudioHeader::bitrateKbps() const { return kBitrates[version() == 3][layer()][(word >> 12) & 15]; }

int MpegAudioHeader::sampleRate() const { return MpegAudioSampleRate(version(), (word >> 10) & 3); }

std::uint32_t MpegAudioHeader::frameLength() const
{
    const std::uint32_t rate = std::uint32_t(sampleRate());
    if (rate == 0) return 0;
    const std::uint32_t bitsPerSecond = std::uint32_t(bitrateKbps()) * 1000;
    if (layer() == 3) return (12 * bitsPerSecond / rate + padded()) * 4;
    // Layer III below MPEG-1 has 576 samples a frame instead of 1152, hence half the factor.
    // MPEG-1 layer III at 128 kbps and 44100 Hz gives 417 bytes unpadded, the division rounding
    // down.
    const std::uint32_t factor = layer() == 1 && version() != 3 ? 72 : 144;
    return factor * bitsPerSecond / rate + padded();
}

std::u16string MpegAudioHeader::codecName() const
{
    static constexpr const char16_t* kVersions[] = {u"MPEG-2.5", u"", u"MPEG-2", u"MPEG-1"};
    static constexpr const char16_t* kLayers[] = {u"", u" layer 3", u" layer 2", u" layer 1"};
    return std::u16string(kVersions[version()]) + kLayers[layer()];
}

int MpegAudioHeader::sideInfoSize() const
{
    if (version() == 3) return mono() ? 17 : 32;
    return mono() ? 9 : 17;
}

std::optional<MpegAudioHeader> MpegAudioHeaderAt(const std::uint8_t* data, std::size_t size, std::size_t at)
{
    // Testing at >= size first keeps the unsigned subtraction from wrapping.
    if (at >= size || size - at < 4 || data[at] != 0xFF) return std::nullopt;
    const std::uint8_t b1 = data[at + 1], b2 = data[at + 2];
    if (b1 < 0xE0 || ((b1 >> 3) & 3) == 1 || ((b1 >> 1) & 3) == 0) return std::nullopt;
    const int rateIndex = b2 >> 4;
    if (rateIndex == 0 || rateIndex == 15 || ((b2 >> 2) & 3) == 3) return std::nullopt;
    MpegAudioHeader h;
    h.word = (std::uint32_t(data[at]) << 24) | (std::uint32_t(b1) << 16) | (std::uint32_t(b2) << 8) | data[at + 3];
    h.offset = at;
    return h;
}

std::optional<MpegAudioHeader> FindMpegAudioHeader(const std::uint8_t* data, std::size_t size, std::size_t from)
{
    // Written as i + 3 < size because size - 3 would wrap for buffers under three bytes.
    for (std::size_t i = from; i + 3 < size; ++i)
        if (const auto h = MpegAudioHeaderAt(data, size, i)) return h;
    return std::nullopt;
}
