// The seam between the RGB24/RGB32 drivers and the box-average path that reduces images by whole blocks in
// modes 3 and 4. The driver builds the box tables and bands; the path walks the rows.
#pragma once

#include "scaler/scale_call.h"

#include <cstdint>

namespace scaler {

struct BoxAverageJob {
    std::uint8_t* dst;
    const std::uint8_t* src;  // the y offsets count from here
    const std::uint32_t* xWeights;
    const std::int32_t* xOffsets;
    const std::uint32_t* yWeights;
    const std::int64_t* yOffsets;
    std::uint32_t width;
    std::uint32_t height;
    std::int32_t dstPitch;
    std::int32_t boxFactor;  // BoxFactor(scaleX, scaleY)
    std::uint32_t xTrail;
    std::uint32_t yTrail;
    std::uint32_t xLead;
    std::uint32_t yLead;
    std::uint32_t middleColumns;
    std::uint32_t trailingColumns;
    std::int32_t srcPitch;
    std::uint32_t background;  // colour word the edges blend against in mode 4
    bool blendEdges;           // mode 4
    std::uint32_t srcPixelBytes;  // 3 or 4
    std::uint32_t dstPixelBytes;  // 3 or 4
};

// The larger of the two scales truncated toward zero; it tells how wide and tall the blocks can be. A scale
// beyond the 32-bit range counts as the largest factor.
std::int32_t BoxFactor(double scaleX, double scaleY);

// Writes the job's destination rows with the row work done in the given arithmetic.
void RunBoxAveragePath(const BoxAverageJob& job, RowArithmetic arithmetic);

}  // namespace scaler
