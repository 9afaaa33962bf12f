/*
 * Lists constant bit rates by sample rate, picks one and opens LAME with it. OpenFor() chains the
 * steps, and CanEncodeCdAudio() is a trial run of OpenFor() that closes the result. The choice
 * depends on the list being ordered from the highest rate down.
 */
#include "platform/mp3codec/mp3_codec.h"

namespace mp3codec {

std::vector<Format> OfferedFormats(std::uint32_t sampleRate, int channels)
{
    // Layer III bit rates per MPEG version, highest first, as the codec lists them.
    static constexpr int kMpeg1[] = {320, 256, 224, 192, 160, 128, 112, 96, 80, 64, 56, 48, 40, 32};
    static constexpr int kMpeg2[] = {160, 144, 128, 112, 96, 80, 64, 56, 48, 40, 32, 24, 16, 8};
    static constexpr int kMpeg25[] = {64, 56, 48, 40, 32, 24, 16, 8};
    std::vector<Format> formats;
    if (channels < 1 || channels > 2) return formats;
    const auto add = [&](const auto& rates) {
        // Rates are kept in bytes per second: 320 kbps becomes 40000. One kbps is 125 bytes, so
        // the division leaves no remainder.
        for (int kbps : rates) formats.push_back({sampleRate, channels, std::uint32_t(kbps * 1000 / 8)});
    };
    switch (sampleRate) {
    case 32000: case 44100: case 48000: add(kMpeg1); break;
    case 16000: case 22050: case 24000: add(kMpeg2); break;
    case 8000: case 11025: case 12000: add(kMpeg25); break;
    default: break;
    }
    return formats;
}

bool ChooseFormat(const std::vector<Format>& formats, std::uint32_t sampleRate, int channels, int kbps,
                  Format& chosen)
{
    const std::uint64_t wanted = std::uint64_t(kbps) * 1000;
    const auto bits = [](const Format& f) { return std::uint64_t(f.avgBytesPerSec) * 8; };
    for (const Format& f : formats)
        if (f.sampleRate == sampleRate && f.channels == channels && bits(f) == wanted) return chosen = f, true;
    // This pass ignores the sample rate, so the chosen format may differ from the source in it. It
    // matters only for lists that mix sample rates, which OfferedFormats() does not produce.
    for (const Format& f : formats)
        if (f.channels == channels && bits(f) == wanted) return chosen = f, true;
    const Format* last = nullptr;
    // With rates falling, the first one not above the request is the nearest below: 200 kbps at
    // 44100 Hz gives 192. If all are above it, the last match is the lowest: 16 kbps gives 32.
    for (const Format& f : formats) {
        if (f.sampleRate != sampleRate || f.channels != channels) continue;
        if (bits(f) <= wanted) return chosen = f, true;
        last = &f;
    }
    if (!last) return false;
    chosen = *last;
    return true;
}

lame_t OpenFor(std::uint32_t sampleRate, int channels, int kbps)
{
    Format format{};
    if (!ChooseFormat(OfferedFormats(sampleRate, channels), sampleRate, channels, kbps, format)) return nullptr;
    lame_t lame = lame_init();
    if (!lame) return nullptr;
    // Equal input and output rates keep LAME from resampling.
    lame_set_in_samplerate(lame, int(format.sampleRate));
    lame_set_out_samplerate(lame, int(format.sampleRate));
    lame_set_num_channels(lame, format.channels);
    lame_set_mode(lame, format.channels == 1 ? MONO : STEREO);
    lame_set_brate(lame, int(format.avgBytesPerSec * 8 / 1000));
    // Without this, LAME would reserve a first frame for its information tag.
    lame_set_bWriteVbrTag(lame, 0);
    // The settings take effect only here, so they must all come before this call. A negative
    // result means LAME refused them, and the handle must still be closed.
    if (lame_init_params(lame) >= 0) return lame;
    lame_close(lame);
    return nullptr;
}

bool CanEncodeCdAudio()
{
    lame_t lame = OpenFor(44100, 2, 320);
    if (!lame) return false;
    lame_close(lame);
    return true;
}

}  // namespace mp3codec
