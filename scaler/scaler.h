// The image scaler of Rastrum: resampling and format conversion of images held in memory.
//
// An image is a pointer to the first pixel of its first row and a signed pitch in bytes (row r starts at
// pointer + r * pitch, so a negative pitch walks a bottom-up buffer top-down). Pixel formats:
// 1 8-bit plane, 2 RGB555, 102 RGB565, 3 RGB24 (blue, green, red), 4 RGB32 (blue, green, red, fourth byte).
// None of these functions reports an error: an unsupported format pair or a zero size leaves the
// destination as it was. The caller gives buffers that hold the full images at the given pitches.
#pragma once

#include "platform/win/export.h"

#include <cstdint>

// Resamples the source into the destination, converting the pixel format on the way. Destination pixel i
// covers the source interval [offsetX + scaleX * i, offsetX + scaleX * (i + 1)) (y alike), so the scales are
// source pixels per destination pixel. Modes: 0 nearest sample, 1 bilinear with clamped edges, 2 bilinear
// fading into the background colour beyond the edges, 3 box average, 4 box average blended against black at
// the edges, 5 bilinear with each destination row kept within its own field, 6 as mode 1.
// `background` is a colour word (byte 0 blue ... byte 3 fourth); null stands for black.
QZ_EXPORT void ScaleImage(void* dst, std::uint32_t dstWidth, std::uint32_t dstHeight, std::int32_t dstPitch,
                          std::int32_t dstFormat, const void* src, std::uint32_t srcWidth, std::uint32_t srcHeight,
                          std::int32_t srcPitch, std::int32_t srcFormat, double offsetX, double scaleX,
                          double offsetY, double scaleY, std::int32_t mode, const std::uint32_t* background);

// Copies width x height pixels into an image of the same size, converting between formats 2, 3, 4 and 102
// (equal formats, and two 8-bit planes, are copied row by row). An RGB32 destination gets 0xFF as its
// fourth byte unless the source is RGB32 too.
QZ_EXPORT void ConvertImageFormat(void* dst, std::int32_t dstPitch, std::int32_t dstFormat, const void* src,
                                  std::int32_t srcPitch, std::int32_t srcFormat, std::uint32_t width,
                                  std::uint32_t height);

// Moves an interlaced picture up by one row in place, which turns its field order over; the last row then
// repeats the nearest row of its own new field. Each row is |pitch| bytes long; width is not used.
QZ_EXPORT void SwapFieldRows(void* data, std::uint32_t width, std::uint32_t height, std::int32_t pitch);

// Replaces one field of an interlaced picture by the other, in place: field 1 copies every even row over the
// odd row below it, field 2 every odd row over the even row above it; other values change nothing. Each row
// is |pitch| bytes long; width is not used.
QZ_EXPORT void DuplicateFieldRows(void* data, std::uint32_t width, std::uint32_t height, std::int32_t pitch,
                                  std::int32_t field);
