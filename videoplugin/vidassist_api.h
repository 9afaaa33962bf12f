// The contract of the video helper plug-in Vidassist with the media library: four C entries, found
// by name, and the 28-byte record of a video's basic information. Paths are UTF-16; thumbnails are
// 24-bit packed DIBs in global memory, freed through the plug-in.
#pragma once

#include "platform/win/global_memory.h"
#include "platform/win/types.h"

#include <cstddef>
#include <cstdint>

struct QVXVideoInfo {
    std::uint32_t cbSize = sizeof(QVXVideoInfo);  // set by the caller
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t aspectX = 0;
    std::int32_t aspectY = 0;
    std::int32_t duration = 0;  // milliseconds; the sound's length when there is no picture
    std::int32_t bitrate = 0;   // picture and sound together
};
static_assert(sizeof(QVXVideoInfo) == 28);
static_assert(offsetof(QVXVideoInfo, duration) == 20);
static_assert(offsetof(QVXVideoInfo, bitrate) == 24);

namespace vidassist {

// Start and stop the plug-in's media engine; called once after loading and once before unloading.
// Each answers the references left.
using InitializeFn = int (*)();
using UnInitializeFn = int (*)();
// Fills `info` and gives a thumbnail fitted into thumbWidth x thumbHeight that is not a black frame,
// or null; `result` receives S_OK or the reason for failing. `reserved` is 0.
using GetMediaObjectBasicInfo2Fn = win::HGLOBAL (*)(const char16_t* path, QVXVideoInfo* info, int thumbWidth,
                                                   int thumbHeight, win::HRESULT* result, int reserved);
// Frees what GetMediaObjectBasicInfo2 returned; null is accepted.
using FreeRawImageFn = void (*)(win::HGLOBAL image);

inline constexpr char kInitialize[] = "VideoPlugin_Initialize";
inline constexpr char kUnInitialize[] = "VideoPlugin_UnInitialize";
inline constexpr char kGetMediaObjectBasicInfo2[] = "MIGetMediaObjectBasicInfo2";
inline constexpr char kFreeRawImage[] = "MIFreeRawImage";

// The plug-in's file in the program's library folder.
inline constexpr char kFileName[] = "libVidassist.so";

}  // namespace vidassist
