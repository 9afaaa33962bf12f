// The MP3 encoder library that the saving engine loads by name: four entry points that start a
// stream, encode chunks of 16-bit PCM, flush and close. Backed by libmp3lame.
#pragma once

#include <cstdint>

extern "C" {

using BE_STREAM = void*;
using BE_ERR = std::uint32_t;
inline constexpr BE_ERR BE_ERR_SUCCESSFUL = 0;
inline constexpr BE_ERR BE_ERR_INVALID_FORMAT = 1;
inline constexpr BE_ERR BE_ERR_INVALID_HANDLE = 4;
inline constexpr BE_ERR BE_ERR_BUFFER_TOO_SMALL = 6;

// The MP3 configuration record.
struct BE_MP3_CONFIG {
    std::uint32_t sampleRate;
    std::uint8_t mode;      // 0 stereo, 3 mono
    std::uint16_t bitRate;  // kbps
    std::int32_t privateFlag;
    std::int32_t crc;
    std::int32_t copyright;
    std::int32_t original;
};

// Starts a stream: the number of 16-bit samples (all channels) one chunk takes, the output size one
// chunk or the flush can need, and the stream.
using BeInitStream = BE_ERR (*)(const BE_MP3_CONFIG* config, std::uint32_t* samples, std::uint32_t* bufferSize,
                                BE_STREAM* stream);
using BeEncodeChunk = BE_ERR (*)(BE_STREAM stream, std::uint32_t samples, const std::int16_t* pcm,
                                 std::uint8_t* output, std::uint32_t* outputBytes);
using BeDeinitStream = BE_ERR (*)(BE_STREAM stream, std::uint8_t* output, std::uint32_t* outputBytes);
using BeCloseStream = BE_ERR (*)(BE_STREAM stream);

}
