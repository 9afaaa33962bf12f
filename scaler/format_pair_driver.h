// The driver of every format pair with a 16-bit side: tables, bands and the row kinds of the mode.
#pragma once

#include "scaler/band_rows.h"

namespace scaler {

template <class L, class Src, class Dst>
void ScaleFormatPair(const ScaleCall& c)
{
    // These pairs have no box or coverage path: the box modes and mode 6 interpolate instead.
    const std::int32_t mode = c.mode == 3 || c.mode == 6 ? 1 : c.mode == 4 ? 2 : c.mode;
    ScaleTableBlock t(c.dstWidth, c.dstHeight);
    if (!t.ok()) return;
    BuildAxes(t, c, Src::kBytes, mode);
    ClampTrailingColumns<Src, Dst>(t.x, c.dstWidth);
    if (mode == 0) {
        NearestRows<Src, Dst>(c, t);
        return;
    }
    const ColumnBands columns(c.dstWidth, t.x.lead, t.x.trail);
    for (std::uint32_t r = 0; r < c.dstHeight; ++r) {
        const BandedRow<L, Src, Dst> row(c, t, columns, EdgeShares::ForMode(mode), r);
        if (mode == 2) {
            row.FillEdgeBlends();
            continue;
        }
        // Clamped edges: the edge bands copy their samples; only the middle of a middle row interpolates.
        row.Copy(Band::Leading);
        if (row.band() == Band::Middle)
            row.template Fill<Bilinear>(Band::Middle);
        else
            row.Copy(Band::Middle);
        row.Copy(Band::Trailing);
    }
}

}  // namespace scaler
