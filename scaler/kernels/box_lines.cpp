/*
 * Each destination pixel is computed on its own: its x table entry locates a block, SumBlock adds
 * up the three channels over all rows, and the caller divides by the block's area. The plain line
 * stores that average, while the blending line first mixes it with a fixed colour.
 */
#include "scaler/kernels/box_lines.h"

#include <cstddef>

namespace scaler::kernels {

namespace {

struct ChannelSums {
    std::uint64_t channel[3] = {};
};

ChannelSums SumBlock(const std::uint8_t* block, std::uint32_t width, std::uint32_t rows, std::int32_t srcPitch,
                     std::uint32_t srcStep)
{
    ChannelSums sums;
    for (std::uint32_t r = 0; r < rows; ++r) {
        // The row index is widened to a signed type before multiplying; as unsigned 32-bit
        // arithmetic a negative pitch would wrap.
        const std::uint8_t* pixel = block + std::ptrdiff_t(r) * srcPitch;
        for (std::uint32_t j = 0; j < width; ++j, pixel += srcStep)
            for (int c = 0; c < 3; ++c) sums.channel[c] += pixel[c];
    }
    return sums;
}

}  // namespace

void BoxAverageLine(std::uint8_t* dst, const std::uint8_t* srcRow, const std::int32_t* xOffsets,
                    const std::uint32_t* xCounts, std::uint32_t n, std::int32_t srcPitch, std::uint32_t rows,
                    std::uint32_t dstStep, std::uint32_t srcStep)
{
    for (std::uint32_t i = 0; i < n; ++i, dst += dstStep) {
        const std::uint64_t area = std::uint64_t(xCounts[i]) * rows;
        // Skipping avoids a division by zero; dst still advances in the loop header.
        if (area == 0) continue;
        const ChannelSums sums = SumBlock(srcRow + xOffsets[i], xCounts[i], rows, srcPitch, srcStep);
        for (int c = 0; c < 3; ++c) dst[c] = std::uint8_t(sums.channel[c] / area);
    }
}

void BoxAverageLineBlend(std::uint8_t* dst, const std::uint8_t* srcRow, const std::int32_t* xOffsets,
                         const std::uint32_t* xWeights, std::uint32_t n, std::int32_t srcPitch,
                         std::uint32_t yWeight, std::uint32_t dstStep, std::uint32_t srcStep,
                         const std::uint8_t* colour)
{
    const std::uint32_t rows = yWeight & 0xFFFF;
    const std::uint32_t yCoverage = 255 - (yWeight >> 16);
    for (std::uint32_t i = 0; i < n; ++i, dst += dstStep) {
        const std::uint32_t width = xWeights[i] & 0xFFFF;
        const std::uint32_t xCoverage = 255 - (xWeights[i] >> 16);
        // Two full coverages of 255 give 65025 >> 8 = 254, so the weight never exceeds 254 and 255
        // - weight stays positive.
        const std::uint64_t weight = (xCoverage * yCoverage) >> 8;
        const std::uint64_t area = std::uint64_t(width) * rows;
        if (area == 0) {
            for (int c = 0; c < 3; ++c) dst[c] = colour[c];
            continue;
        }
        const ChannelSums sums = SumBlock(srcRow + xOffsets[i], width, rows, srcPitch, srcStep);
        // Multiplying before dividing by the area keeps the average's fraction: sum 402, area 4,
        // weight 127 gives 12763, not 100 * 127 = 12700. The two shares total 255, so the result
        // fits a byte.
        for (int c = 0; c < 3; ++c)
            dst[c] = std::uint8_t((sums.channel[c] * weight / area + colour[c] * (255 - weight)) / 255);
    }
}

}  // namespace scaler::kernels
