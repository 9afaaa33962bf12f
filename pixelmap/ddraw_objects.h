// The process-wide DirectDraw object that the media libraries share.
#pragma once

#include "platform/ddraw/ddraw.h"

namespace pixelmap {

// The shared object, or null when DirectDraw has not been started.
ddraw::IDirectDraw* SharedDirectDraw();

}  // namespace pixelmap
