// The record of a new recording that the camera page hands to the video import with the video's
// path: the recording's size, display aspect and length, and its first frame.
#pragma once

#include "platform/win/global_memory.h"

#include <cstddef>
#include <cstdint>

struct MyAddVideoInfo {
    std::int32_t width = 0;   // frame size in pixels
    std::int32_t height = 0;
    std::int32_t aspectX = 0;  // display aspect, horizontal and vertical terms
    std::int32_t aspectY = 0;
    std::int32_t duration = 0;  // milliseconds
    // The first frame as a packed DIB (a BITMAPINFOHEADER, then the pixels) in a global-memory block,
    // which knows its size; null when there is none. The block stays its owner's.
    win::HGLOBAL frame = nullptr;
};
// The frame is pointer-sized: the record is copied by its size, never by a fixed count.
static_assert(offsetof(MyAddVideoInfo, duration) == 16);
static_assert(sizeof(MyAddVideoInfo) == 16 + 2 * sizeof(void*));
