// The plain row functions of the box path, shared by the four series: an exact average for blocks too large
// for the kernels, and the edge rows of the mode that blends partly covered pixels with a colour. Both read
// and write bytes 0 to 2 (blue, green, red) of each pixel only: the fourth byte of a 32-bit destination keeps
// its value. Sums are 64-bit, so blocks of any size add up exactly.
#pragma once

#include <cstdint>

namespace scaler::kernels {

// Every destination pixel becomes the exact average (truncated) of its block: xCounts[i] source pixels wide,
// `rows` rows high. A pixel whose block is empty is left as it is.
void BoxAverageLine(std::uint8_t* dst, const std::uint8_t* srcRow, const std::int32_t* xOffsets,
                    const std::uint32_t* xCounts, std::uint32_t n, std::int32_t srcPitch, std::uint32_t rows,
                    std::uint32_t dstStep, std::uint32_t srcStep);

// Edge pixels: each x weight and the row's y weight hold a count in bits 0-15 and the background's share of
// the pixel (255 - coverage) in bits 16-23. A pixel becomes its block average weighed by the product of the
// two coverages, (xCoverage * yCoverage) >> 8, against `colour` (blue, green, red); an empty block gives the
// colour itself.
void BoxAverageLineBlend(std::uint8_t* dst, const std::uint8_t* srcRow, const std::int32_t* xOffsets,
                         const std::uint32_t* xWeights, std::uint32_t n, std::int32_t srcPitch,
                         std::uint32_t yWeight, std::uint32_t dstStep, std::uint32_t srcStep,
                         const std::uint8_t* colour);

}  // namespace scaler::kernels
