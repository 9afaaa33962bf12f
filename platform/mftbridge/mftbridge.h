// The audio encoder bridge: a library that the AAC filter loads at run time and calls by name. It
// encodes 16-bit PCM frames of 1024 samples per channel to raw AAC (low complexity, on FFmpeg's AAC
// encoder) and hands every encoded frame to a callback, stamped with the times of the PCM frame it
// was made for, in order.
#pragma once

#include "platform/win/export.h"

#include <cstdint>

namespace mftbridge {

// The creation argument of an AAC encoder.
inline constexpr int kAacEncoder = 2;
inline constexpr int kSamplesPerFrame = 1024;
inline constexpr int kMaxChannels = 8;

inline constexpr int kOk = 0;
inline constexpr int kBadArgument = -1;
inline constexpr int kNotConfigured = -2;
inline constexpr int kEncoderFailed = -3;

// The stream's settings.
struct EncoderParams {
    std::int32_t bitsPerSample = 16;
    std::int32_t sampleRate = 0;
    std::int32_t channels = 0;
    std::int32_t reserved0[3] = {};
    std::int32_t blockAlign = 0;
    std::int32_t reserved1 = 0;
    std::int32_t bitRate = 0;  // bits per second
    std::int32_t reserved2 = 0;
};
static_assert(sizeof(EncoderParams) == 40);

// One PCM frame: 1024 interleaved samples of every channel; times in 100-nanosecond units.
struct PcmFrame {
    std::int32_t bytes = 0;
    std::int32_t reserved0 = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    const void* data = nullptr;
    std::uint8_t reserved1[32] = {};
};
static_assert(sizeof(PcmFrame) == 64);

// One encoded frame, valid during the callback only.
struct EncodedFrame {
    std::int64_t start = 0;
    std::int64_t end = 0;
    const void* data = nullptr;
    std::int32_t bytes = 0;
};

struct OutputCallback {
    void* context = nullptr;
    void (*deliver)(void* context, const EncodedFrame* frame) = nullptr;
};

using EncoderHandle = std::uintptr_t;

}  // namespace mftbridge

// The entry points, by the names the loader resolves.
extern "C" {
// A new encoder of the given kind; 0 when none can be made.
QZ_EXPORT mftbridge::EncoderHandle msmft_encoder_create(int kind);
QZ_EXPORT void msmft_encoder_delete(mftbridge::EncoderHandle encoder);
// Opens the encoder for a stream; encoded frames go to `callback` (copied) from then on.
QZ_EXPORT int msmft_encoder_set_parameters(mftbridge::EncoderHandle encoder, const mftbridge::EncoderParams* params,
                                 const mftbridge::OutputCallback* callback);
// Encodes one whole PCM frame; encoded frames come out through the callback, a frame behind.
QZ_EXPORT int msmft_encoder_encode(mftbridge::EncoderHandle encoder, const mftbridge::PcmFrame* frame);
// Encodes what the encoder still holds.
QZ_EXPORT int msmft_encoder_end(mftbridge::EncoderHandle encoder);
// The decoder configuration (the AAC AudioSpecificConfig) of an opened encoder, copied into
// `buffer`: its length, or a negative result (kBadArgument when it does not fit).
QZ_EXPORT int msmft_encoder_get_config(mftbridge::EncoderHandle encoder, std::uint8_t* buffer, int capacity);
}
