// What the table-driven drivers share: building the two axes' tables, the column bands, and a destination
// row whose bands are filled by the row kinds.
#pragma once

#include "scaler/format_conversion.h"
#include "scaler/row_kinds.h"
#include "scaler/scale_call.h"
#include "scaler/scale_tables.h"

#include <algorithm>
#include <cstdint>

namespace scaler {

inline Band RowBandOf(std::uint32_t row, const AxisTables<std::int64_t>& y) { return RowBandOf(row, y.lead, y.trail); }

// The x tables in the mode (mode 5 is vertical only: x interpolates as mode 1), the y tables in the mode.
inline void BuildAxes(ScaleTableBlock& t, const ScaleCall& c, std::int32_t srcPixelBytes, std::int32_t mode)
{
    BuildScaleTables(c.dstWidth, c.srcWidth, t.x.weights, t.x.offsets, srcPixelBytes, c.offsetX, c.scaleX,
                     &t.x.lead, &t.x.trail, mode == 5 ? 1 : mode);
    BuildScaleTables(c.dstHeight, c.srcHeight, t.y.weights, t.y.offsets, c.srcPitch, c.offsetY, c.scaleY,
                     &t.y.lead, &t.y.trail, mode);
}

// The last destination column goes to the trailing band for a 24-bit destination; a 24-bit source keeps its
// last destination column out of the middle band.
template <class Src, class Dst>
void ClampTrailingColumns(AxisTables<std::int32_t>& x, std::uint32_t width)
{
    if constexpr (Dst::kBytes == 3)
        x.trail = std::max(x.lead, std::min(x.trail, width - 1));
    else if constexpr (Src::kBytes == 3)
        x.trail = std::min(x.trail, width - 1);
}

// Mode 0: every row is its nearest source row sampled at the x offsets, or converted whole when the widths
// are equal.
template <class Src, class Dst>
void NearestRows(const ScaleCall& c, const ScaleTableBlock& t)
{
    for (std::uint32_t r = 0; r < c.dstHeight; ++r) {
        const std::uint8_t* row = c.src + t.y.offsets[r];
        if (c.dstWidth == c.srcWidth)
            ConvertRow<Src, Dst>(c.DstRow(r), row, c.dstWidth);
        else
            NearestRow<Src, Dst>(c.DstRow(r), row, t.x.offsets, c.dstWidth);
    }
}

// Which edge weights hold the background's share rather than the edge sample's: the trailing ones of an axis
// built in mode 2 (and, for y, mode 5).
struct EdgeShares {
    bool trailingColumnsFlipped;
    bool trailingRowsFlipped;

    static EdgeShares ForMode(std::int32_t mode) { return {mode == 2, mode == 2 || mode == 5}; }
};

// One destination row of a table-driven driver.
template <class L, class Src, class Dst>
class BandedRow {
public:
    BandedRow(const ScaleCall& c, const ScaleTableBlock& t, const ColumnBands& columns, EdgeShares shares,
              std::uint32_t row)
        : t_(t), columns_(columns), flipColumns_(shares.trailingColumnsFlipped),
          band_(RowBandOf(row, t.y)),
          args_{c.DstRow(row), c.src + t.y.offsets[row], c.background, nullptr, nullptr, c.srcPitch,
                t.y.weights[row], 0, t.y.weights[row]}
    {
        if (band_ == Band::Trailing && shares.trailingRowsFlipped) args_.yShare = ~args_.yShare;
    }

    Band band() const { return band_; }
    std::uint32_t yWeight() const { return args_.yWeight; }

    template <class Kind>
    void Fill(Band column) const
    {
        const std::uint32_t start = columns_.Start(column);
        RowArgs a = args_;
        a.dst += std::size_t(start) * Dst::kBytes;
        a.xOffsets = t_.x.offsets + start;
        a.xWeights = t_.x.weights + start;
        a.xShareFlip = column == Band::Trailing && flipColumns_ ? 0xFFFFFFFFu : 0u;
        RunRow<L, Src, Dst, Kind>(a, columns_.Count(column));
    }
    void Copy(Band column) const
    {
        const std::uint32_t start = columns_.Start(column);
        NearestRow<Src, Dst>(args_.dst + std::size_t(start) * Dst::kBytes, args_.src, t_.x.offsets + start,
                             columns_.Count(column));
    }
    // The background-substituting blends (EdgeBlend) across every column band of the row.
    template <Band RowBand>
    void FillEdgeBlends() const
    {
        Fill<EdgeBlend<RowBand, Band::Leading>>(Band::Leading);
        Fill<EdgeBlend<RowBand, Band::Middle>>(Band::Middle);
        Fill<EdgeBlend<RowBand, Band::Trailing>>(Band::Trailing);
    }
    void FillEdgeBlends() const
    {
        switch (band_) {
        case Band::Leading: FillEdgeBlends<Band::Leading>(); break;
        case Band::Middle: FillEdgeBlends<Band::Middle>(); break;
        case Band::Trailing: FillEdgeBlends<Band::Trailing>(); break;
        }
    }

    // The source row, or the one below it, copied whole into the destination row.
    void CopySourceRow(std::uint32_t width, bool below) const
    {
        ConvertRow<Src, Dst>(args_.dst, args_.src + (below ? args_.srcPitch : 0), width);
    }

private:
    const ScaleTableBlock& t_;
    const ColumnBands& columns_;
    bool flipColumns_;
    Band band_;
    RowArgs args_;
};

}  // namespace scaler
