#include "scaler/plane_scaler.h"
#include "scaler/scale_tables.h"

#include <algorithm>

namespace scaler {

namespace {

std::uint32_t FractionByte(double p, std::int32_t idx)
{
    const double f = p - idx;
    return f <= 0.0 ? 0u : std::uint32_t(TruncToInt(f * 255 + 0.5)) & 0xFF;
}

// One axis of the table path, by sample index; `put` writes an entry (index, sample, weight byte).
template <class Put>
void BuildPlaneAxis(std::uint32_t n, std::uint32_t srcSize, double offset, double scale, std::int32_t mode,
                    BandLimits& limits, Put put)
{
    const std::int64_t last = std::int64_t(srcSize) - 1;
    double p = offset + scale / 2 - 0.5;
    for (std::uint32_t i = 0; i < n; ++i, p += scale) {
        Band band = Band::Middle;
        std::int64_t sample = 0;
        std::uint32_t weight = 0;
        if (!(p >= 0)) {  // a position that is not a number counts as leading
            band = Band::Leading;
        } else if (mode == 0 ? p > double(last) : p >= double(last)) {
            band = Band::Trailing;
            sample = last;
        } else if (mode == 0) {
            sample = TruncToInt(p + 1e-9);
        } else {
            sample = TruncToInt(p);
            weight = FractionByte(p, std::int32_t(sample));
        }
        limits.Mark(i, band);
        put(i, sample, weight);
    }
}

}  // namespace

void BuildPlaneTablesX(std::uint32_t n, std::uint32_t srcSize, std::uint8_t* weights, std::uint32_t* offsets,
                       double offset, double scale, std::uint32_t* leadCount, std::uint32_t* trailStart,
                       std::int32_t mode)
{
    BandLimits limits(n);
    BuildPlaneAxis(n, srcSize, offset, scale, mode, limits,
                   [&](std::uint32_t i, std::int64_t sample, std::uint32_t weight) {
                       offsets[i] = std::uint32_t(sample);
                       if (mode != 0) weights[i] = std::uint8_t(weight);
                   });
    *leadCount = limits.lead;
    *trailStart = limits.trail;
}

void BuildPlaneTablesY(std::uint32_t n, std::uint32_t srcSize, std::uint32_t* weights, std::int64_t* offsets,
                       std::int32_t pitch, double offset, double scale, std::uint32_t* leadCount,
                       std::uint32_t* trailStart, std::int32_t mode)
{
    BandLimits limits(n);
    const auto put = [&](std::uint32_t i, std::int64_t row, std::uint32_t weight) {
        offsets[i] = row * pitch;
        if (mode != 0) weights[i] = RepeatByte(std::int32_t(weight));
    };
    if (mode != 5) {
        BuildPlaneAxis(n, srcSize, offset, scale, mode, limits, put);
    } else {
        // Rows in pairs, the even one on the even field and the odd one on the odd field. With an odd n the
        // last row is the even row of one more pair, so every entry is written.
        const std::uint32_t pairs = n / 2 + n % 2;
        BandLimits fieldLimits(pairs);
        BuildPlaneAxis(pairs, srcSize >> 1, offset, scale, mode, fieldLimits,
                       [&](std::uint32_t k, std::int64_t fieldRow, std::uint32_t weight) {
                           put(2 * k, 2 * fieldRow, weight);
                           if (2 * k + 1 < n) put(2 * k + 1, 2 * fieldRow + 1, weight);
                       });
        if (fieldLimits.lead > 0) limits.Mark(std::min(2 * fieldLimits.lead, n) - 1, Band::Leading);
        if (fieldLimits.trail < pairs) limits.Mark(2 * fieldLimits.trail, Band::Trailing);
    }
    *leadCount = limits.lead;
    *trailStart = limits.trail;
}

}  // namespace scaler
