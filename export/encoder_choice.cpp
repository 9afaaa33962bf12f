/*
 * Turns the compressor names of a setting into FFmpeg encoder names, container tags and failure
 * codes. Both choosers first settle which code a failure would carry, then look the name up in the
 * encoder table and pass the row to fromEntry, which checks that the encoder can be had.
 */
#include "export/encoder_choice.h"

#include "platform/mediasink/encoder_table.h"
#include "platform/win/utf16.h"

#include <QString>

namespace encodrix {
namespace {

using mediasink::MediaKind;

// An unknown name (null entry) and a known one whose encoder is unavailable end alike, with an
// empty encoder and the given failure.
EncoderChoice fromEntry(const mediasink::EncoderEntry* entry, win::HRESULT failure)
{
    EncoderChoice choice;
    if (entry) choice.encoder = mediasink::AvailableEncoder(*entry);
    if (choice.encoder.empty()) {
        choice.failure = failure;
        return choice;
    }
    // The entry cannot be null here: without one the encoder would be empty and the function would
    // have returned.
    choice.tag = entry->tag;
    return choice;
}

bool startsWithIgnoringCase(const QString& text, const char* prefix)
{
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

}  // namespace

std::string PcmEncoder(int bitsPerSample)
{
    switch (bitsPerSample) {
    case 8: return "pcm_u8";
    case 24: return "pcm_s24le";
    case 32: return "pcm_s32le";
    default: return "pcm_s16le";
    }
}

// The name must not be null, since a string_view is built from it.
EncoderChoice EncoderByName(bool video, const char* name, win::HRESULT failure)
{
    return fromEntry(mediasink::FindEncoderEntry(video ? MediaKind::Video : MediaKind::Audio, std::string_view(name)),
                     failure);
}

EncoderChoice ChooseVideoEncoder(const char16_t* name)
{
    const QString text = win::FromUtf16(name);
    if (text.isEmpty()) return EncoderByName(true, "Uncompressed", kVideoEncoderFailed);
    // Any name with this prefix is mapped to the one DivX row, whatever follows it.
    if (startsWithIgnoringCase(text, "DivX")) return EncoderByName(true, "DivX MPEG-4 Codec", kVideoEncoderFailed);
    const win::HRESULT failure =
        text.compare(QLatin1String("Veltrane H264 Encoder"), Qt::CaseInsensitive) == 0 ? kH264EncoderFailed : kVideoEncoderFailed;
    return fromEntry(mediasink::FindEncoderEntry(MediaKind::Video, win::ToU16String(text)), failure);
}

EncoderChoice ChooseAudioEncoder(const char16_t* name, int bitsPerSample)
{
    const QString text = win::FromUtf16(name);
    struct Failure {
        const char* name;
        std::uint32_t code;
    };
    constexpr Failure kFailures[] = {
        {"Veltrane MP3 Encoder", 0x8F003500u},        {"MPEG Layer-3", 0x8F003505u},
        {"Veltrane MPEG2Audio Encoder", 0x8F003501u}, {"Veltrane MPA Encoder", 0x8F003501u},
        {"Veltrane OGG Encoder", 0x8F003501u},        {"Veltrane AAC Encoder", 0x8F003502u},
    };
    win::HRESULT failure = kAudioCompressorMissing;
    // The names differ from one another, so at most one row matches; with no match the general
    // code stays.
    for (const Failure& f : kFailures)
        if (text.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) failure = static_cast<win::HRESULT>(f.code);
    EncoderChoice choice = fromEntry(mediasink::FindEncoderEntry(MediaKind::Audio, win::ToU16String(text)), failure);
    // The table's 16-bit PCM encoder stands for PCM of any size: 24 bits turns it into pcm_s24le,
    // while 20 bits leaves it as it is.
    if (choice.encoder == "pcm_s16le") choice.encoder = PcmEncoder(bitsPerSample);
    return choice;
}

}  // namespace encodrix
