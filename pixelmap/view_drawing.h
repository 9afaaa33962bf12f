// Drawing between locked views through the image scaler: resampling or converting one area into
// another, and the field operations of interlaced pictures on one area.
#pragma once

#include "pixelmap/map_view.h"

namespace pixelmap {

// The scaler's mode for two interlaced maps: each destination row is taken from its own field.
inline constexpr int kFieldMode = 5;

// Draws the source area into the destination area as the views walk them: areas of the same size
// are converted to the destination's pixel format, others are resampled with the scaler's mode.
void DrawView(const MapView& dst, const MapView& src, int mode);

// Moves the picture up one row (the last row repeats the nearest row of its new field), which turns
// the field order over. False when memory runs out.
bool ShiftFieldRows(MapView& view);
// field 1 copies every even row over the odd row below it, field 2 every odd row over the even row
// above it; other values change nothing. False when memory runs out.
bool DuplicateField(MapView& view, int field);

}  // namespace pixelmap
