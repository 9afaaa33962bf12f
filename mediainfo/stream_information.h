// The stream information record: how the media side describes a media file or stream as a whole.
// It crosses library boundaries by pointer, so its layout is fixed byte for byte (608 bytes).
// A filler writes only the fields it knows; a caller clears the record first when it needs defined values.
#pragma once

#include "platform/win/types.h"

#include <cstddef>
#include <cstdint>

struct tagSTREAM_INFORMATION {
    std::uint32_t cbSize = 608;
    std::int32_t mediaType = 0;       // a MediaFileType code
    std::int32_t subType = 0;
    std::int16_t width = 0;           // video picture, pixels
    std::int16_t height = 0;
    std::int16_t bitsPerPixel = 0;
    std::uint8_t reserved1[2] = {};
    std::int32_t frameCount = 0;
    std::int32_t videoDuration = 0;   // milliseconds
    std::int32_t audioDuration = 0;   // milliseconds
    double frameRate = 0;             // frames per second
    win::WAVEFORMATEX waveFormat;     // the main audio stream
    std::uint8_t reserved2[2] = {};
    std::int32_t noVideo = 0;         // 1 when the media has no video
    char16_t videoCodec[128] = {};    // zero-terminated
    char16_t audioCodec[128] = {};
    std::int32_t aspectX = 0;         // display aspect X:Y, e.g. 4:3 or 16:9
    std::int32_t aspectY = 0;
    std::int32_t reserved3 = 0;
    std::int32_t notSeekable = 0;     // 1 when the media cannot be positioned
    std::uint32_t videoBitrate = 0;   // units of 1024 bits per second
    std::uint32_t audioBitrate = 0;
    std::uint32_t startOffset = 0;    // milliseconds; a seek never goes below it
    std::uint32_t slowMotion = 0;
};
using STREAM_INFORMATION = tagSTREAM_INFORMATION;

static_assert(sizeof(tagSTREAM_INFORMATION) == 608);
static_assert(offsetof(tagSTREAM_INFORMATION, mediaType) == 4);
static_assert(offsetof(tagSTREAM_INFORMATION, subType) == 8);
static_assert(offsetof(tagSTREAM_INFORMATION, width) == 12);
static_assert(offsetof(tagSTREAM_INFORMATION, height) == 14);
static_assert(offsetof(tagSTREAM_INFORMATION, bitsPerPixel) == 16);
static_assert(offsetof(tagSTREAM_INFORMATION, frameCount) == 20);
static_assert(offsetof(tagSTREAM_INFORMATION, videoDuration) == 24);
static_assert(offsetof(tagSTREAM_INFORMATION, audioDuration) == 28);
static_assert(offsetof(tagSTREAM_INFORMATION, frameRate) == 32);
static_assert(offsetof(tagSTREAM_INFORMATION, waveFormat) == 40);
static_assert(offsetof(tagSTREAM_INFORMATION, noVideo) == 60);
static_assert(offsetof(tagSTREAM_INFORMATION, videoCodec) == 64);
static_assert(offsetof(tagSTREAM_INFORMATION, audioCodec) == 320);
static_assert(offsetof(tagSTREAM_INFORMATION, aspectX) == 576);
static_assert(offsetof(tagSTREAM_INFORMATION, aspectY) == 580);
static_assert(offsetof(tagSTREAM_INFORMATION, notSeekable) == 588);
static_assert(offsetof(tagSTREAM_INFORMATION, videoBitrate) == 592);
static_assert(offsetof(tagSTREAM_INFORMATION, audioBitrate) == 596);
static_assert(offsetof(tagSTREAM_INFORMATION, startOffset) == 600);
static_assert(offsetof(tagSTREAM_INFORMATION, slowMotion) == 604);
