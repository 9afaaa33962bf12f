// Services around a player of the media engine's playback exports: a snapshot saved to a picture
// file, and the video decoder's upscaling and hardware-acceleration switches.
#pragma once

#include "engine/playback.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

#include <array>
#include <cstdint>

namespace vidassist {

// The record the decoder's upscaling interface takes: double the remembered frame size.
using UpscalingRecord = std::array<std::uint32_t, 69>;
UpscalingRecord MakeUpscalingRecord(int width, int height);

}  // namespace vidassist

extern "C" {

// The player's current picture saved to `path` in the format its extension names (JPEG when it
// names none), as 24 bits per pixel. The snapshot's failure is returned as it came; E_FAIL for a
// null player or a file that cannot be written.
QZ_EXPORT win::HRESULT MPPlayCapture(MPPlayer player, const char16_t* path, win::DWORD positionMs);

// Asks the player's video decoder to upscale to twice the size SupportLoftview last accepted. The
// decoder's answer; the failure of finding the decoder or its upscaling interface.
QZ_EXPORT win::HRESULT SetUpScaling(MPPlayer player);

// Switches the decoder's hardware acceleration (its four low flags) on or off; only the low byte of
// `enable` counts. The decoder's answer; the failure of finding the decoder or its settings.
QZ_EXPORT win::HRESULT SetHardwareAccelecater(MPPlayer player, int enable);

}  // extern "C"
