// The search for a video's thumbnail: frames are pulled once a second from the start position and
// drawn into a thumbnail until one is not black.
#pragma once

#include "pixelmap/map_types.h"
#include "platform/ingestor/stream_source.h"
#include "platform/win/global_memory.h"
#include "platform/win/types.h"

namespace vidassist {

// Narrows `destination` to the centred rectangle of the frame's shape: the display aspect
// (aspectX : aspectY) when given, else the source's pixel shape seen through the box
// (boxWidth x boxHeight), else, with `keepShape`, the source's pixel shape. 1 when the destination
// on entry had the source's size.
int FitRectToAspect(int keepShape, win::RECT* destination, const win::RECT* source, int aspectX, int aspectY,
                    int boxWidth, int boxHeight);

// The frame drawn into a new width x height thumbnail, letterboxed to the frame's shape; null
// when it cannot be drawn.
win::HGLOBAL DrawThumbnail(const MapDib& frame, int width, int height);

// The positions the search reads, in order: one a second from startMs to durationMs (a thirtieth
// of a shorter span), at most 100, and at least the start itself.
struct FrameSchedule {
    int step = 0;
    int tries = 0;
};
FrameSchedule ScheduleFor(int durationMs, int startMs);

// The first frame of the schedule that is not black, drawn into a width x height thumbnail with
// the frame letterboxed to its shape; else the last frame drawn; null when no frame was drawn.
win::HGLOBAL GrabFirstNonBlackFrame(CStreamSource* object, int width, int height, int durationMs, int startMs);

}  // namespace vidassist
