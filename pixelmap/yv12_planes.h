// The YV12 picture as the toolkit stores it in one block: the Y plane (pitch = width), then the
// first and the second chroma plane, each (width / 2) x (height / 2) with a pitch of width / 2.
// In YV12 order the first chroma plane is V, in I420 order U.
#pragma once

#include "platform/win/types.h"

#include <cstddef>
#include <cstdint>

namespace pixelmap {

// Bytes of a width x height picture.
constexpr std::size_t Yv12Bytes(std::size_t width, std::size_t height)
{
    return width * height + 2 * (width / 2) * (height / 2);
}

// An area of a picture: the first sample of each plane, the area's size and the Y plane's pitch.
struct Yv12Area {
    std::uint8_t* y;
    std::uint8_t* first;
    std::uint8_t* second;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t pitch;  // the chroma planes' is pitch / 2
};

// The whole picture stored at `block`.
Yv12Area Yv12Picture(std::uint8_t* block, std::uint32_t width, std::uint32_t height);
// The part `rect` of a whole picture, its corner moved to even coordinates so that it starts on a
// chroma sample; false when the rectangle is empty or does not lie inside the picture.
bool Yv12SubArea(const Yv12Area& picture, const win::RECT& rect, Yv12Area& area);
// Sets a whole picture to black: Y 16, chroma 128.
void FillYv12Black(const Yv12Area& picture);

// Resamples the three planes of one area into another with the scaler's 8-bit plane format, the
// chroma planes at half size on the same scales; mode 5 becomes 1 for them, since a chroma row
// serves both fields.
void ResizeYV12Planes(const std::uint8_t* srcY, const std::uint8_t* srcFirst, const std::uint8_t* srcSecond,
                      std::uint32_t srcWidth, std::uint32_t srcHeight, std::uint32_t srcPitch, std::uint8_t* dstY,
                      std::uint8_t* dstFirst, std::uint8_t* dstSecond, std::uint32_t dstWidth, std::uint32_t dstHeight,
                      std::uint32_t dstPitch, int mode);

}  // namespace pixelmap
