// The row driver of a series: walks the destination rows of a box job and gives each row, band by band, to
// the kernels (blocks of at most 16 x 16, box factor below 16), to the exact line average (larger blocks),
// or, in the mode that blends its edges, to the edge blend.
#pragma once

#include "scaler/kernels/box_lines.h"
#include "scaler/kernels/box_row.h"
#include "scaler/kernels/box_series_entry.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace scaler::kernels {

inline constexpr std::int32_t kExactBoxFactor = 16;  // box factors from here on have blocks over 16 wide

template <class Series, class Pieces>
void BoxAverageRows(const BoxAverageJob& job)
{
    constexpr std::uint32_t kDst = Series::kDstBytes;
    constexpr std::uint32_t kSrc = Series::kSrcBytes;
    std::uint8_t colour[4];
    std::memcpy(colour, &job.background, 4);

    // The columns of full blocks: the whole row, or the middle columns when the edges blend.
    const std::uint32_t full = job.blendEdges ? job.xLead : 0;
    const std::uint32_t fullCount = job.blendEdges ? job.middleColumns : job.width;
    const BoxRowAverager<Series, Pieces> kernels(job.xOffsets + full, job.xWeights + full,
                                                 job.boxFactor < kExactBoxFactor ? fullCount : 0);
    const auto average = [&](std::uint8_t* dstRow, const std::uint8_t* srcRow, std::uint32_t rows) {
        std::uint8_t* dst = dstRow + std::size_t(full) * kDst;
        if (job.boxFactor < kExactBoxFactor)
            kernels.Average(dst, srcRow, job.srcPitch, rows);
        else
            BoxAverageLine(dst, srcRow, job.xOffsets + full, job.xWeights + full, fullCount, job.srcPitch, rows,
                           kDst, kSrc);
    };
    const auto blend = [&](std::uint8_t* dstRow, const std::uint8_t* srcRow, std::uint32_t first,
                           std::uint32_t count, std::uint32_t yWeight) {
        BoxAverageLineBlend(dstRow + std::size_t(first) * kDst, srcRow, job.xOffsets + first, job.xWeights + first,
                            count, job.srcPitch, yWeight, kDst, kSrc, colour);
    };

    for (std::uint32_t y = 0; y < job.height; ++y) {
        std::uint8_t* dstRow = job.dst + std::ptrdiff_t(y) * job.dstPitch;
        const std::uint8_t* srcRow = job.src + job.yOffsets[y];
        const std::uint32_t yWeight = job.yWeights[y];
        if (!job.blendEdges) {
            average(dstRow, srcRow, yWeight);
        } else if (y < job.yLead || y >= std::max(job.yLead, job.yTrail)) {
            blend(dstRow, srcRow, 0, job.width, yWeight);
        } else {
            blend(dstRow, srcRow, 0, job.xLead, yWeight);
            average(dstRow, srcRow, yWeight);
            blend(dstRow, srcRow, job.xTrail, job.trailingColumns, yWeight);
        }
    }
}

template <class Series>
BoxSeriesEntry BoxSeriesEntryFor(RowArithmetic arithmetic)
{
    if (arithmetic == RowArithmetic::Simd)
        return {&BoxAverageRows<Series, Sse2Pieces>, &BoxAverageRow<Series, Sse2Pieces>};
    return {&BoxAverageRows<Series, PlainPieces>, &BoxAverageRow<Series, PlainPieces>};
}

}  // namespace scaler::kernels
