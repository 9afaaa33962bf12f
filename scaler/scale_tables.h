// Scale tables: the mapping of one axis turned into, per destination index, the byte offset of the source
// sample to start from and a 32-bit weight word, with the indices split into a leading edge band, a middle
// band and a trailing edge band.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace scaler {

// Truncation toward zero of a double to a 32-bit int; values out of range (and NaN) give INT32_MIN, the
// integer that the processor's own conversion gives for them.
std::int32_t TruncToInt(double value);

enum class Band { Leading, Middle, Trailing };

// Weight words. An interpolation weight is an 8-bit fraction in all four bytes (one per channel lane).
inline constexpr std::uint32_t kEdgeSampleWeight = 0xFFFFFFFFu;  // edge entry: the sample as it stands
inline constexpr std::uint32_t kNoSourceCoverage = 0x00FF0000u;  // box entry wholly outside the source
inline constexpr std::uint32_t RepeatByte(std::int32_t v) { return (std::uint32_t(v) & 0xFF) * 0x01010101u; }

// Fills n weights and n offsets for one axis of srcSize samples `step` bytes apart, under the mapping
// (offset, scale) sampled as `mode` asks (0 to 6):
//   0 nearest (weights not written), 1 interpolation with clamped edges, 2 interpolation fading into the
//   background over one destination pixel, 3 box counts, 4 box counts with edge coverage, 5 interpolation
//   within fields (rows taken in pairs), 6 coverage-weighted variant.
// leadCount ends as one past the last leading index, trailStart as the first trailing index. Any other mode
// writes nothing at all. The caller gives srcSize >= 2 except in mode 0.
// Column offsets (samples within a row) fit 32 bits; row offsets take 64, since a source's rows may span
// more than 2 GiB.
template <class Offset>
void BuildScaleTables(std::uint32_t n, std::uint32_t srcSize, std::uint32_t* weights, Offset* offsets,
                      std::int32_t step, double offset, double scale, std::uint32_t* leadCount,
                      std::uint32_t* trailStart, std::int32_t mode);

// Band limits of one axis: `lead` is raised to i + 1 for every leading index i, `trail` lowered to i for
// every trailing index i (it starts at n).
struct BandLimits {
    explicit BandLimits(std::uint32_t n) : trail(n) {}
    void Mark(std::uint32_t i, Band band)
    {
        if (band == Band::Leading && i + 1 > lead) lead = i + 1;
        if (band == Band::Trailing && i < trail) trail = i;
    }
    std::uint32_t lead = 0;
    std::uint32_t trail;
};

// Leading indices [0, lead), middle [lead, lead + middleCount), trailing [trail, n). The middle band is
// empty when the edge bands meet or overlap (possible with a negative scale); both edge bands are then
// written, the trailing one last.
struct ColumnBands {
    ColumnBands(std::uint32_t n, std::uint32_t lead, std::uint32_t trail)
        : lead(lead), trail(trail), trailCount(n - trail),
          middleCount(std::uint64_t(lead) + trailCount < n ? trail - lead : 0)
    {
    }
    std::uint32_t Start(Band b) const { return b == Band::Trailing ? trail : b == Band::Middle ? lead : 0; }
    std::uint32_t Count(Band b) const
    {
        return b == Band::Trailing ? trailCount : b == Band::Middle ? middleCount : lead;
    }

    std::uint32_t lead;
    std::uint32_t trail;
    std::uint32_t trailCount;
    std::uint32_t middleCount;
};

// Rows: leading below lead, then middle while below trail, then trailing; each row in one band.
inline Band RowBandOf(std::uint32_t row, std::uint32_t lead, std::uint32_t trail)
{
    return row < lead ? Band::Leading : row < trail ? Band::Middle : Band::Trailing;
}

// The tables of one axis and its band limits.
template <class Offset>
struct AxisTables {
    std::uint32_t* weights = nullptr;
    Offset* offsets = nullptr;
    std::uint32_t lead = 0;
    std::uint32_t trail = 0;
};

// The x and y tables of one call in one allocation. Test `ok()`: a failed allocation leaves both empty.
class ScaleTableBlock {
public:
    ScaleTableBlock(std::uint32_t width, std::uint32_t height);
    ~ScaleTableBlock() { std::free(block_); }
    ScaleTableBlock(const ScaleTableBlock&) = delete;
    ScaleTableBlock& operator=(const ScaleTableBlock&) = delete;

    bool ok() const { return block_ != nullptr; }

    AxisTables<std::int32_t> x;  // byte offsets within a source row
    AxisTables<std::int64_t> y;  // byte offsets of source rows

private:
    void* block_ = nullptr;
};

}  // namespace scaler
