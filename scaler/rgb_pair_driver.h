// The drivers of the four pairs between RGB24 and RGB32. They hand the box modes to the box-average path
// and give their edge bands the blends of their own pair.
#pragma once

#include "scaler/band_rows.h"
#include "scaler/box_average_path.h"

#include <algorithm>

namespace scaler {

template <class L, class Src, class Dst>
void RunBoxModes(const ScaleCall& c, ScaleTableBlock& t)
{
    BuildAxes(t, c, Src::kBytes, c.mode);
    ClampTrailingColumns<Src, Dst>(t.x, c.dstWidth);
    const ColumnBands columns(c.dstWidth, t.x.lead, t.x.trail);
    const BoxAverageJob job{c.dst,
                            c.src,
                            t.x.weights,
                            t.x.offsets,
                            t.y.weights,
                            t.y.offsets,
                            c.dstWidth,
                            c.dstHeight,
                            c.dstPitch,
                            BoxFactor(c.scaleX, c.scaleY),
                            t.x.trail,
                            t.y.trail,
                            t.x.lead,
                            t.y.lead,
                            columns.middleCount,
                            columns.trailCount,
                            c.srcPitch,
                            0,  // mode 4 blends its edges against black
                            c.mode == 4,
                            Src::kBytes,
                            Dst::kBytes};
    RunBoxAveragePath(job, L::kSimd ? RowArithmetic::Simd : RowArithmetic::Reference);
}

// Modes 1 and 5 (RGB24 on either side): edge rows interpolate along the row, edge columns down the column.
template <class L, class Src, class Dst>
void FillClampedRow(const BandedRow<L, Src, Dst>& row)
{
    if (row.band() == Band::Middle) {
        row.template Fill<Vertical>(Band::Leading);
        row.template Fill<Bilinear>(Band::Middle);
        row.template Fill<Vertical>(Band::Trailing);
    } else {
        row.Copy(Band::Leading);
        row.template Fill<Horizontal>(Band::Middle);
        row.Copy(Band::Trailing);
    }
}

// Mode 2 (RGB24 on either side). RGB24 to RGB24 weighs its edges by the products of the edge shares and
// copies the trailing columns of its first and last rows; the mixed pairs blend with the background as a
// neighbour and copy the trailing columns of every edge row.
template <class L, class Src, class Dst>
void FillFadedRow(const BandedRow<L, Src, Dst>& row, bool firstOrLastRow)
{
    if constexpr (Src::kBytes == 3 && Dst::kBytes == 3) {
        if (row.band() == Band::Middle) {
            row.template Fill<LeadingColumnBlend>(Band::Leading);
            row.template Fill<Bilinear>(Band::Middle);
            row.template Fill<TrailingColumnBlend>(Band::Trailing);
        } else {
            row.template Fill<CornerBlend>(Band::Leading);
            row.template Fill<EdgeRowBlend>(Band::Middle);
            if (firstOrLastRow)
                row.Copy(Band::Trailing);
            else
                row.template Fill<CornerBlend>(Band::Trailing);
        }
    } else if (row.band() == Band::Middle) {
        row.FillEdgeBlends();
    } else {
        if (row.band() == Band::Leading) {
            row.template Fill<EdgeBlend<Band::Leading, Band::Leading>>(Band::Leading);
            row.template Fill<EdgeBlend<Band::Leading, Band::Middle>>(Band::Middle);
        } else {
            row.template Fill<EdgeBlend<Band::Trailing, Band::Leading>>(Band::Leading);
            row.template Fill<EdgeBlend<Band::Trailing, Band::Middle>>(Band::Middle);
        }
        row.Copy(Band::Trailing);
    }
}

// RGB32 to RGB32. Mode 2 blends edge rows and columns with the background by their edge shares; modes 1
// and 5 hold them to the edge samples, as the other pairs do. When the x mapping is the identity, a middle
// row whose weight lands on one source row is that row copied whole.
template <class L>
void FillRgb32Row(const BandedRow<L, Rgb32, Rgb32>& row, const ScaleCall& c, bool identityColumns)
{
    const bool faded = c.mode == 2;
    if (row.band() != Band::Middle) {
        if (!faded) {
            FillClampedRow(row);
            return;
        }
        row.template Fill<CornerBlend>(Band::Leading);
        row.template Fill<EdgeRowBlend>(Band::Middle);
        row.template Fill<CornerBlend>(Band::Trailing);
        return;
    }
    const bool onUpperRow = row.yWeight() == 0;
    const bool onLowerRow = row.yWeight() == kEdgeSampleWeight;
    if (identityColumns && (onUpperRow || onLowerRow)) {
        row.CopySourceRow(c.srcWidth, onLowerRow);
        return;
    }
    if (faded)
        row.template Fill<LeadingColumnBlend>(Band::Leading);
    else
        row.template Fill<Vertical>(Band::Leading);
    if (identityColumns)
        row.template Fill<Vertical>(Band::Middle);
    else if (onUpperRow)
        row.template Fill<Horizontal>(Band::Middle);
    else if (onLowerRow)
        row.template Fill<HorizontalBelow>(Band::Middle);
    else
        row.template Fill<Bilinear>(Band::Middle);
    if (faded)
        row.template Fill<TrailingColumnBlend>(Band::Trailing);
    else
        row.template Fill<Vertical>(Band::Trailing);
}

template <class L, class Src, class Dst>
void ScaleRgbPair(const ScaleCall& call)
{
    ScaleTableBlock t(call.dstWidth, call.dstHeight);
    if (!t.ok()) return;
    ScaleCall c = call;
    if (c.mode == 3 || c.mode == 4) {
        RunBoxModes<L, Src, Dst>(c, t);
        return;
    }
    if (c.mode == 6) c.mode = 1;  // mode 6's coverage words are no interpolation weights
    BuildAxes(t, c, Src::kBytes, c.mode);
    ClampTrailingColumns<Src, Dst>(t.x, c.dstWidth);
    if (c.mode == 0) {
        NearestRows<Src, Dst>(c, t);
        return;
    }
    if constexpr (Dst::kBytes == 3) t.y.trail = std::min(t.y.trail, c.dstHeight - 1);
    const ColumnBands columns(c.dstWidth, t.x.lead, t.x.trail);
    const EdgeShares shares = EdgeShares::ForMode(c.mode);
    const bool identityColumns = c.offsetX == 0.0 && c.scaleX == 1.0 && c.dstWidth == c.srcWidth;
    for (std::uint32_t r = 0; r < c.dstHeight; ++r) {
        const BandedRow<L, Src, Dst> row(c, t, columns, shares, r);
        if constexpr (Src::kBytes == 4 && Dst::kBytes == 4)
            FillRgb32Row(row, c, identityColumns);
        else if (c.mode == 2)
            FillFadedRow(row, r == 0 || r + 1 == c.dstHeight);
        else
            FillClampedRow(row);
    }
}

}  // namespace scaler
