/*
 * Turns the mapping of one axis into per-index source offsets and weight words. BuildScaleTables
 * picks one builder by mode; the builder steps a floating-point source position through the
 * destination indices, truncates it to a sample index and sorts each index into a band. Every
 * entry goes through a TableWriter, which scales the index to bytes and tracks the band limits,
 * handed out once the builder is done. ScaleTableBlock provides the storage for both axes, but its
 * limits and entries mean nothing until a build has filled them.
 */
#include "scaler/scale_tables.h"

#include <climits>

namespace scaler {

std::int32_t TruncToInt(double value)
{
    // The open bounds admit just the values whose truncation fits, so -2147483648.5 still passes.
    // The test is negated because NaN fails both comparisons and must end up here too.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return std::int32_t(value);
}

namespace {

constexpr double kBias = 1e-9;  // a position a hair below a sample snaps onto it

// Writes one table entry and keeps the band limits.
template <class Offset>
class TableWriter {
public:
    TableWriter(std::uint32_t n, std::uint32_t* weights, Offset* offsets, std::int32_t step)
        : weights_(weights), offsets_(offsets), step_(step), limits_(n)
    {
    }

    void Put(std::uint32_t i, Band band, std::int64_t sample, std::uint32_t weight)
    {
        PutOffset(i, band, sample);
        weights_[i] = weight;
    }
    // Leaves the weight alone, so after a nearest build the weights hold whatever the memory held
    // before.
    void PutOffset(std::uint32_t i, Band band, std::int64_t sample)
    {
        offsets_[i] = Offset(sample * step_);
        limits_.Mark(i, band);
    }
    void Finish(std::uint32_t* leadCount, std::uint32_t* trailStart) const
    {
        *leadCount = limits_.lead;
        *trailStart = limits_.trail;
    }

private:
    std::uint32_t* weights_;
    Offset* offsets_;
    // Held in 64 bits so that sample * step_ is computed wide and narrowed only to the Offset
    // type.
    std::int64_t step_;
    BandLimits limits_;
};

// The share of the next sample, rounded to 0..255: p = 2.25 with idx 2 gives 64, hence 0x40404040.
// The difference is negative when kBias lifted idx above p, or when a p just below 0 truncated to
// 0; the sample then counts whole.
std::uint32_t FractionWeight(double p, std::int32_t idx)
{
    const double f = p - idx;
    return f <= 0.0 ? 0u : RepeatByte(TruncToInt(f * 255 + 0.5));
}

// A share above 255 as an unsigned value (a negative one included) becomes 255.
std::uint32_t CappedShare(std::int32_t v) { return std::uint32_t(v) > 255 ? 255u : std::uint32_t(v); }

template <class Writer>
void BuildNearest(Writer& out, std::uint32_t n, std::int64_t last, double offset, double scale)
{
    // Samples at the centre of each destination pixel: offset 0 and scale 2 give positions 1, 3,
    // 5.
    double p = offset + scale / 2;
    for (std::uint32_t i = 0; i < n; ++i, p += scale) {
        const std::int32_t idx = TruncToInt(p + kBias);
        if (idx < 0)
            out.PutOffset(i, Band::Leading, 0);
        else if (idx >= last)
            out.PutOffset(i, Band::Trailing, last);
        else
            out.PutOffset(i, Band::Middle, idx);
    }
}

// Indices from `limit` up take the last sample as it stands. A middle entry blends idx with idx +
// 1, so `limit` may not exceed `last`.
template <class Writer>
void BuildClamped(Writer& out, std::uint32_t n, std::int64_t last, std::int64_t limit, double offset,
                  double scale)
{
    // The half sample moves from pixel edges to sample centres: at offset 0 and scale 0.5 the
    // positions are -0.25, 0.25, 0.75.
    double p = offset + scale / 2 - 0.5;
    for (std::uint32_t i = 0; i < n; ++i, p += scale) {
        if (p < -scale) {
            out.Put(i, Band::Leading, 0, kEdgeSampleWeight);
        } else if (p > double(last) + scale) {
            // Must be decided before truncation: a p beyond the int range would become INT32_MIN
            // and count as leading.
            out.Put(i, Band::Trailing, last, kEdgeSampleWeight);
        } else {
            const std::int32_t idx = TruncToInt(p + kBias);
            if (idx < 0)
                out.Put(i, Band::Leading, 0, kEdgeSampleWeight);
            else if (idx >= limit)
                out.Put(i, Band::Trailing, last, kEdgeSampleWeight);
            else
                out.Put(i, Band::Middle, idx, FractionWeight(p, idx));
        }
    }
}

// The edge weights run in opposite senses: a leading one is the sample's share, a trailing one the
// background's. So 0 far before the source and all ones far behind it both mean pure background.
template <class Writer>
void BuildFaded(Writer& out, std::uint32_t n, std::int64_t last, double offset, double scale)
{
    double p = offset + scale / 2 - 0.5;
    for (std::uint32_t i = 0; i < n; ++i, p += scale) {
        if (p < -scale) {
            out.Put(i, Band::Leading, 0, 0);
        } else if (p > double(last) + scale) {
            out.Put(i, Band::Trailing, last, kEdgeSampleWeight);
        } else {
            const std::int32_t idx = TruncToInt(p + kBias);
            // At scale 0.5, p = -0.25 lies halfway through the fade: 0.25 / 0.5 * 255 + 0.5 gives
            // 128, hence 0x80808080.
            if (p < 0.0 || idx < 0)  // idx < 0 with p >= 0: a position that is not finite
                out.Put(i, Band::Leading, 0, RepeatByte(TruncToInt((p + scale) / scale * 255 + 0.5)));
            else if (idx >= last)
                out.Put(i, Band::Trailing, last, RepeatByte(TruncToInt((p - double(last)) / scale * 255 + 0.5)));
            else
                out.Put(i, Band::Middle, idx, FractionWeight(p, idx));
        }
    }
}

// Modes 3 and 4: destination index i covers [s, s + scale).
template <class Writer>
void BuildBox(Writer& out, std::uint32_t n, std::int64_t size, double offset, double scale, bool coverage)
{
    const std::int64_t last = size - 1;
    double s = offset;
    for (std::uint32_t i = 0; i < n; ++i) {
        // Samples a to b - 1 make up the block. Truncation goes toward zero, so a start from -1 up
        // to 0 gives a = 0 and is not treated as leading.
        const std::int32_t a = TruncToInt(s + kBias);
        const double e = s + scale;
        const std::int32_t b = TruncToInt(e + kBias);
        if (b <= 0) {
            out.Put(i, Band::Leading, 0, coverage ? kNoSourceCoverage : 0);
        } else if (a > last) {
            out.Put(i, Band::Trailing, last, coverage ? kNoSourceCoverage : 0);
        } else if (a < 0) {
            // A block from before the source start counts the pixels up to its end, at most the whole axis.
            const std::uint32_t share = coverage ? std::uint32_t(255 - TruncToInt(e * 255 / scale + 0.5)) : 0;
            // The low 16 bits count samples, the bits above hold the share lying outside the
            // source. With scale 4, s = -2 and a larger source, two samples remain and 255 - 128 =
            // 127 is the share: 0x007F0002.
            out.Put(i, Band::Leading, 0, share << 16 | std::uint32_t(b < size ? b : size));
        } else if (b > last) {
            // A block ending exactly at the source end comes here too; its 255 - 255.5 truncates
            // to a share of 0.
            const std::uint32_t share =
                coverage ? CappedShare(TruncToInt(255 - ((double(size) - s) * 255 / scale + 0.5))) : 0;
            out.Put(i, Band::Trailing, a, share << 16 | std::uint32_t(size - a));
        } else {
            out.Put(i, Band::Middle, a, std::uint32_t(b - a));
        }
        // The next block starts from the very value this one ended at, so its a equals this b and
        // no sample is skipped or counted twice between them.
        s = e;
    }
}

// Mode 5: destination rows in pairs, the even one on the even field and the odd one on the odd field. With
// an odd n the last entry is the even row of one more pair, so every entry is written.
template <class Writer>
void BuildFields(Writer& out, std::uint32_t n, std::uint32_t size, double offset, double scale)
{
    // Positions count rows within one field: a source of 10 rows has field rows 0 to 4, and field
    // row 3 stands for source rows 6 and 7.
    const std::int64_t lastFieldRow = std::int64_t(size >> 1) - 1;
    double p = offset + scale / 2 - 0.5;
    // Doubled in 64 bits, since a 32-bit product could wrap to 0 for an n near the top of its
    // range and never end the loop.
    for (std::uint32_t k = 0; 2 * std::uint64_t(k) < n; ++k, p += scale) {
        Band band = Band::Middle;
        std::int64_t row = 0;
        std::uint32_t weight = 0;
        const std::int32_t idx = TruncToInt(p + kBias);
        if (p < -scale) {
            band = Band::Leading;
        } else if (p > double(lastFieldRow) + scale) {
            band = Band::Trailing;
            row = lastFieldRow;
            // Unlike BuildFaded, this tests idx alone: a p between -1 and 0 truncates to 0 and is
            // not faded as leading.
            weight = kEdgeSampleWeight;
        } else if (idx < 0) {
            band = Band::Leading;
            weight = RepeatByte(TruncToInt((p + scale) / scale * 255 + 0.5));
        } else if (idx >= lastFieldRow) {
            band = Band::Trailing;
            row = lastFieldRow;
            weight = RepeatByte(TruncToInt((p - double(lastFieldRow)) / scale * 255 + 0.5));
        } else {
            row = idx;
            weight = FractionWeight(p, idx);
        }
        const std::uint32_t even = 2 * k;
        out.Put(even, band, 2 * row, weight);
        if (even + 1 < n) out.Put(even + 1, band, 2 * row + 1, weight);
    }
}

// Middle entries hold a plain number, not a repeated byte: scale 4 at a whole position gives 0.5 *
// 255 / 24, so 5. Edge entries use the share and count layout of BuildBox, but a leading count is
// always 1.
template <class Writer>
void BuildCoverage(Writer& out, std::uint32_t n, std::int64_t size, double offset, double scale)
{
    const double h = scale / 2 - 1.5;
    double p = offset;
    for (std::uint32_t i = 0; i < n; ++i, p += scale) {
        const std::int32_t idx = TruncToInt(p + kBias);
        if (idx < 0) {
            const std::uint32_t word =
                p + scale < 1e-12
                    ? kNoSourceCoverage
                    : std::uint32_t(255 - TruncToInt((p + scale) * 255 / scale + 0.5)) << 16 | 1u;
            out.Put(i, Band::Leading, 0, word);
        } else if (idx < size - 2) {
            // Stops two short of the size, so a middle idx has at least two more samples after it.
            out.Put(i, Band::Middle, idx, std::uint32_t(TruncToInt((h + p - idx) * 255 / (6 * scale))));
        } else if (idx <= size - 1) {
            const std::uint32_t count = std::uint32_t(size - idx);
            const std::uint32_t word =
                p + scale < double(size)
                    ? count
                    : CappedShare(TruncToInt(255 - ((double(size) - p) * 255 / scale + 0.5))) << 16 | count;
            out.Put(i, Band::Trailing, idx, word);
        } else {
            out.Put(i, Band::Trailing, size - 1, kNoSourceCoverage);
        }
    }
}

}  // namespace

template <class Offset>
void BuildScaleTables(std::uint32_t n, std::uint32_t srcSize, std::uint32_t* weights, Offset* offsets,
                      std::int32_t step, double offset, double scale, std::uint32_t* leadCount,
                      std::uint32_t* trailStart, std::int32_t mode)
{
    if (mode < 0 || mode > 6) return;
    TableWriter<Offset> out(n, weights, offsets, step);
    const std::int64_t size = srcSize;
    switch (mode) {
    case 0: BuildNearest(out, n, size - 1, offset, scale); break;
    // With a step of 3 the trailing band starts one sample earlier: of 10 samples, index 8 already
    // copies sample 9 instead of blending 8 with 9.
    case 1: BuildClamped(out, n, size - 1, step == 3 ? size - 2 : size - 1, offset, scale); break;
    case 2: BuildFaded(out, n, size - 1, offset, scale); break;
    case 3: BuildBox(out, n, size, offset, scale, false); break;
    case 4: BuildBox(out, n, size, offset, scale, true); break;
    case 5: BuildFields(out, n, srcSize, offset, scale); break;
    case 6: BuildCoverage(out, n, size, offset, scale); break;
    }
    out.Finish(leadCount, trailStart);
}

// The template body lives in this source file, so the two offset types of ScaleTableBlock are
// instantiated here; another type would not link.
template void BuildScaleTables(std::uint32_t, std::uint32_t, std::uint32_t*, std::int32_t*, std::int32_t, double,
                               double, std::uint32_t*, std::uint32_t*, std::int32_t);
template void BuildScaleTables(std::uint32_t, std::uint32_t, std::uint32_t*, std::int64_t*, std::int32_t, double,
                               double, std::uint32_t*, std::uint32_t*, std::int32_t);

ScaleTableBlock::ScaleTableBlock(std::uint32_t width, std::uint32_t height)
{
    // The 64-bit row offsets first, so that they are aligned; then the 32-bit words.
    block_ = std::malloc(std::size_t(height) * 12 + std::size_t(width) * 8);
    if (!block_) return;
    y.offsets = static_cast<std::int64_t*>(block_);
    auto* words = reinterpret_cast<std::uint32_t*>(y.offsets + height);
    y.weights = words;
    x.weights = words + height;
    x.offsets = reinterpret_cast<std::int32_t*>(words + height + std::size_t(width));
}

}  // namespace scaler
