// The seam between the RGB24/RGB32 drivers and the box-average path that reduces images by whole blocks in
// modes 3 and 4. The driver builds the box tables and bands; the path walks the rows.
#pragma once

#include <cstdint>

namespace scaler {

struct BoxAverageJob {
    std::uint8_t* dst;
    const std::uint8_t* src;  // the y offsets count from here
    const std::uint32_t* xWeights;
    const std::int32_t* xOffsets;
    const std::uint32_t* yWeights;
    const std::int32_t* yOffsets;
    std::uint32_t width;
    std::uint32_t height;
    std::int32_t dstPitch;
    std::int32_t boxFactor;  // max(trunc(scaleX), trunc(scaleY))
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

// Runs the job and answers true; answers false, writing nothing, while this build has no box-average path,
// and the driver then interpolates as in mode 1.
bool RunBoxAveragePath(const BoxAverageJob& job);

}  // namespace scaler
