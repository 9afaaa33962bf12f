// Fitting a picture's display shape into a destination rectangle (letterbox or pillarbox).
#pragma once

#include "platform/win/export.h"
#include "platform/win/types.h"

namespace pixelmap {

// Narrows `dst` to the centred rectangle of the picture's display shape, from the two rectangles'
// sizes and the source's and destination's aspect terms (an aspect with a zero term counts as
// none). dstLock becomes &dst when a side was adjusted, else null; srcLock is always null. Returns 1
// when nothing was adjusted and the two rectangles have equal sizes, else 0.
QZ_EXPORT int FitAspectRect(bool keepShape, win::RECT* dst, const win::RECT* src, win::RECT*& dstLock, win::RECT*& srcLock,
                  long long srcAspectX, long long srcAspectY, long long dstAspectX, long long dstAspectY);

}  // namespace pixelmap
