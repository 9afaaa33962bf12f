// Choosing the encoders that a setting names: a video or audio compressor by its friendly name, as
// the AVI, Ogg/OGM and Matroska writers do, with the documented code when it cannot be had.
#pragma once

#include "export/save_setting.h"

#include <string>

namespace encodrix {

inline constexpr win::HRESULT kVideoEncoderFailed = static_cast<win::HRESULT>(0x8F003403u);
inline constexpr win::HRESULT kH264EncoderFailed = static_cast<win::HRESULT>(0x8F003405u);
inline constexpr win::HRESULT kAudioCompressorMissing = static_cast<win::HRESULT>(0x8F003104u);

struct EncoderChoice {
    std::string encoder;  // FFmpeg encoder; empty when failure is set
    std::string tag;      // four-character code for the container, or empty
    win::HRESULT failure = win::S_OK;
};

// "Uncompressed" (or no name) gives raw pictures; a name beginning "DivX" the DivX row; others by
// the encoder table. Failure: 0x8F003405 for the H.264 encoder, else 0x8F003403.
EncoderChoice ChooseVideoEncoder(const char16_t* name);
// By the encoder table; "PCM" follows the setting's sample size. Failure by name: "Veltrane MP3
// Encoder" 0x8F003500, "MPEG Layer-3" 0x8F003505, the MPEG and Ogg audio encoders 0x8F003501, "Veltrane
// AAC Encoder" 0x8F003502, any other 0x8F003104.
EncoderChoice ChooseAudioEncoder(const char16_t* name, int bitsPerSample);
// The little-endian PCM encoder that stores samples of this size as they are (16-bit for sizes
// that have none).
std::string PcmEncoder(int bitsPerSample);
// The encoder of one row of the table by its documented name, with `failure` when FFmpeg lacks it.
EncoderChoice EncoderByName(bool video, const char* name, win::HRESULT failure);

}  // namespace encodrix
