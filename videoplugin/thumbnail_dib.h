// The thumbnail blocks of the video helper plug-in: 24-bit packed DIBs in global memory, bottom-up,
// rows padded to four bytes, which the caller frees with MIFreeRawImage.
#pragma once

#include "platform/win/global_memory.h"

namespace vidassist {

// A zero-filled (black) 24-bit DIB of width x height; null when it cannot be made.
win::HGLOBAL MakeDib24(int width, int height);

// 1 when fewer than 5 % of the pixels have a byte above 24 (a null or malformed block counts as
// black); a picture too small for that share to reach one pixel is never black.
int IsDibBlack(win::HGLOBAL image);

// Nonzero when the block holds a 32-bit DIB.
int IsDib32(win::HGLOBAL image);

// A new 24-bit DIB holding the first three bytes of each pixel of a 32-bit one; null for any other
// block or when memory is short. The source stays.
win::HGLOBAL ConvertDib32To24(win::HGLOBAL image);

}  // namespace vidassist
