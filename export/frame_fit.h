// Where a source picture goes in an output frame: its display aspect kept, centred, with bars on
// two sides.
#pragma once

#include "platform/win/types.h"

#include <cstdint>
#include <optional>

namespace encodrix {

// Narrows `dst` (the output rectangle, W x H) to the centred part that `src` fills. a:b is the
// source's display aspect (0:0 for none), c:d the output's (c = 0 for none). With no source aspect
// the source's pixel shape is kept, and without an output aspect either only when `force` is set.
// Returns 1 when the two rectangles had the same size, else 0.
int FitRect(bool force, win::RECT* dst, const win::RECT* src, std::int64_t a, std::int64_t b, int c, int d);

// A crop rectangle clamped to a frame of the given size; none (the whole frame) when nothing of it
// lies inside the frame.
std::optional<win::RECT> CropInsideFrame(const win::RECT& crop, std::uint32_t frameWidth, std::uint32_t frameHeight);

// The source aspect of a frame with its own aspect terms, each scaled by the crop rectangle's share
// of the frame in percent when a crop rectangle is given; 0:0 when the frame has none.
void SourceAspect(std::uint32_t frameWidth, std::uint32_t frameHeight, std::uint32_t aspectX, std::uint32_t aspectY,
                  const win::RECT* crop, std::int64_t& a, std::int64_t& b);

}  // namespace encodrix
