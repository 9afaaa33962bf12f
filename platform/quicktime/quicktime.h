// QuickTime as the pixel-map toolkit uses it: start and stop of the movie toolbox, answered by
// FFmpeg's MOV support, and pixel maps whose pixels a caller locks and the toolkit unlocks.
#pragma once

#include <cstdint>

namespace qt {

using OSErr = std::int16_t;
inline constexpr OSErr noErr = 0;
inline constexpr OSErr qtmlUninitialized = -2093;

// A QuickDraw rectangle: 16-bit coordinates in the order top, left, bottom, right.
struct Rect {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;
};

struct PixMap {
    void* baseAddr = nullptr;
    std::int16_t rowBytes = 0;  // the top two bits are flags
    Rect bounds;
    std::int16_t pixelSize = 0;
    int pixelLocks = 0;         // LockPixels minus UnlockPixels
};
using PixMapHandle = PixMap**;

void LockPixels(PixMapHandle map);
void UnlockPixels(PixMapHandle map);

// The movie toolbox: the start answers noErr when FFmpeg can read and write QuickTime movies.
OSErr InitializeQTML(long flags);
OSErr InitializeQTVR();
OSErr EnterMovies();
void ExitMovies();

}  // namespace qt
