// Clipping one destination row of the affine engine against the source. Along the row, the source
// position moves by (a, d) per column; the columns whose 2 x 2 neighbourhood lies inside the source
// form the inside run, the columns less than one source pixel outside form a fading edge band at
// each end of it, and columns further out are not written.
#pragma once

#include "pixelmap/affine/bilinear_kernels.h"

#include <cstdint>

namespace pixelmap::affine {

// One destination row: the source position at column 0 and at column W (one past the last).
struct RowSpan {
    double xStart, yStart, xEnd, yEnd;
    double a, d;  // source movement per destination column
};

// Where the row's pixels go and what they read.
struct RowTarget {
    const SourceRows* source;
    std::uint32_t width;    // destination pixels in the row
    std::uint8_t* row;      // the destination row
    int srcBytes, dstBytes;
};

struct Skips {
    std::int32_t start = 0;  // pixels before the inside run
    std::int32_t end = 0;    // pixels after it
};

// Counts the row along the axes that move (XMove Held: x is only tested, not counted), paints its
// edge bands and returns the skips around the inside run; false when the row has nothing to draw.
template <Step XMove, Step YMove>
bool ClipSpanEdges(const RowSpan& span, const RowTarget& target, Skips& skips);

// The whole picture for rows whose source y does not move along the row: per row, x is counted,
// the bands painted and the inside run drawn with y held. Rows whose y lies outside the source
// are not drawn.
struct PictureSpan {
    double a, b, c, d, e, f;
    std::uint8_t* dstFirstRow;
    std::uint32_t dstWidth, dstHeight;
    std::int32_t dstPitch;
};
template <int SrcBytes, int DstBytes, Step XMove, bool Simd>
void HorizontalAffineRows(const PictureSpan& picture, const SourceRows& source);

}  // namespace pixelmap::affine
