// The image helper library's DIB calls that the media library uses: packed DIBs in global memory,
// checked against their block's size before a pixel is read.
#pragma once

#include "platform/win/global_memory.h"

// A new global-memory copy of the packed DIB in the block; null for a malformed DIB or no memory.
win::HGLOBAL IxDibDuplicate(win::HGLOBAL dib);
// A new 24-bit bottom-up packed DIB of width x height holding the DIB's picture resampled with a
// smooth filter; null for a malformed DIB, a size below 1 or no memory.
win::HGLOBAL IxDibResampleHQ(win::HGLOBAL dib, int width, int height);

// A 24-bit packed DIB of the picture file fitted into maxWidth x maxHeight (never enlarged, its
// orientation applied); null when the file cannot be read as a picture or a bound is below 1. The
// last two arguments are reserved (0).
win::HGLOBAL IxOpenFileThumbnail(const char16_t* path, int maxWidth, int maxHeight, int reserved1, int reserved2);

// The file format of IxSaveFile that follows the path's extension (JPEG, PNG, BMP and the other
// formats Qt writes), JPEG when the extension names none.
inline constexpr int kIxSaveByExtension = 4;
// Writes the packed DIB's picture to a picture file: 1 when written; 0 for a malformed DIB, a
// format other than kIxSaveByExtension or a file that cannot be written. `reserved` is 0.
int IxSaveFile(win::HGLOBAL dib, const char16_t* path, int format, int reserved);
