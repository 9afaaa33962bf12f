/*
 * Resizes an 8-bit plane, sending a call that shrinks both axes to the area average and every
 * other call through precomputed tables. The table path first builds the x and y tables, then
 * splits columns and rows into leading, middle and trailing bands. Each destination row is then
 * copied, gathered sample by sample or blended from two source rows. Blending is confined to the
 * middle bands, where a right-hand and a lower neighbour exist.
 */
#include "scaler/plane_scaler.h"

#include "scaler/plane_rows.h"
#include "scaler/scale_tables.h"

#include <cstdlib>
#include <cstring>

namespace scaler {

namespace {

// The tables of the table path in one allocation.
class PlaneTables {
public:
    PlaneTables(std::uint32_t width, std::uint32_t height)
    {
        // The 64-bit row offsets first, so that they are aligned; then the words, then the bytes.
        block_ = std::malloc(std::size_t(height) * 12 + std::size_t(width) * 5);
        if (!block_) return;
        // With height 3 and width 5 the block has 61 bytes: yOffsets at 0, yWeights at 24,
        // xOffsets at 36 and xWeights at 56.
        yOffsets = static_cast<std::int64_t*>(block_);
        auto* words = reinterpret_cast<std::uint32_t*>(yOffsets + height);
        yWeights = words;
        xOffsets = words + height;
        xWeights = reinterpret_cast<std::uint8_t*>(xOffsets + width);
    }
    ~PlaneTables() { std::free(block_); }
    // The object owns its block, so a copy would free it twice.
    PlaneTables(const PlaneTables&) = delete;
    PlaneTables& operator=(const PlaneTables&) = delete;

    bool ok() const { return block_ != nullptr; }

    std::uint8_t* xWeights = nullptr;
    std::uint32_t* xOffsets = nullptr;
    std::uint32_t* yWeights = nullptr;
    std::int64_t* yOffsets = nullptr;
    std::uint32_t xLead = 0, xTrail = 0, yLead = 0, yTrail = 0;

private:
    void* block_ = nullptr;
};

template <class Rows>
void ScalePlaneByTables(const ScaleCall& c)
{
    PlaneTables t(c.dstWidth, c.dstHeight);
    // Without tables the destination is left as it was.
    if (!t.ok()) return;
    BuildPlaneTablesX(c.dstWidth, c.srcWidth, t.xWeights, t.xOffsets, c.offsetX, c.scaleX, &t.xLead, &t.xTrail,
                      c.mode);
    BuildPlaneTablesY(c.dstHeight, c.srcHeight, t.yWeights, t.yOffsets, c.srcPitch, c.offsetY, c.scaleY, &t.yLead,
                      &t.yTrail, c.mode);
    const ColumnBands columns(c.dstWidth, t.xLead, t.xTrail);
    const std::uint32_t width = c.dstWidth;
    const bool sameWidth = c.dstWidth == c.srcWidth;
    // A purely vertical resample blends whole runs of the two rows instead of sampling column by column.
    const bool vertical = c.mode != 0 && c.offsetX == 0.0 && sameWidth;

    for (std::uint32_t r = 0; r < c.dstHeight; ++r) {
        std::uint8_t* out = c.DstRow(r);
        const std::uint8_t* row = c.src + t.yOffsets[r];
        const auto gather = [&](Band b) {
            const std::uint32_t start = columns.Start(b);
            GatherPlaneRow(out + start, row, t.xOffsets + start, columns.Count(b));
        };
        // Has to come before any use of the weights, which the table builders do not write in mode
        // 0.
        if (c.mode == 0) {
            if (sameWidth)
                std::memcpy(out, row, width);
            else
                GatherPlaneRow(out, row, t.xOffsets, width);
            continue;
        }
        const Band band = RowBandOf(r, t.yLead, t.yTrail);
        const std::uint32_t wy = t.yWeights[r] & 0xFF;
        // A trailing row can sit on the last source row, with nothing below it to blend, so edge
        // rows take their samples from one row.
        if (band != Band::Middle) {
            if (vertical && band == Band::Leading)
                std::memcpy(out, row, width);
            else
                GatherPlaneRow(out, row, t.xOffsets, width);
            continue;
        }
        // A weight of 0 makes the blend return the upper row unchanged, so the copy gives the same
        // bytes.
        if (vertical && t.yWeights[r] == 0) {
            std::memcpy(out, row, width);
            continue;
        }
        gather(Band::Leading);
        const std::uint32_t start = columns.Start(Band::Middle);
        if (vertical)
            Rows::Vertical(out + start, row + start, c.srcPitch, wy, columns.Count(Band::Middle));
        else
            Rows::Bilinear(out + start, row, t.xOffsets + start, t.xWeights + start, c.srcPitch, wy,
                           columns.Count(Band::Middle));
        gather(Band::Trailing);
    }
}

}  // namespace

void ScalePlane(const ScaleCall& c, RowArithmetic arithmetic)
{
    // Both factors must exceed 1: 2.0 by 1.0 still takes the table path.
    if (c.scaleX > 1.0 && c.scaleY > 1.0) {
        AreaAveragePlane(c.src, c.srcWidth, c.srcHeight, c.srcPitch, c.dst, c.dstWidth, c.dstHeight, c.dstPitch,
                         arithmetic);
        return;
    }
    if (arithmetic == RowArithmetic::Simd)
        ScalePlaneByTables<PlaneRowsSimd>(c);
    else
        ScalePlaneByTables<PlaneRowsReference>(c);
}

}  // namespace scaler
