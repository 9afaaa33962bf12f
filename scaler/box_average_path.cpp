/*
 * Turns the two scales into one box factor and sends a finished job to the row walker instantiated
 * for its pixel sizes and arithmetic.
 */
#include "scaler/box_average_path.h"

#include "scaler/kernels/box_series_entry.h"
#include "scaler/scale_tables.h"

#include <algorithm>
#include <climits>

namespace scaler {

namespace {

// 2147483648.0 is 2^31, the first value whose truncation no longer fits 32 signed bits, so it is
// caught before the conversion.
std::int32_t FactorOf(double scale) { return scale >= 2147483648.0 ? INT32_MAX : TruncToInt(scale); }

}  // namespace

std::int32_t BoxFactor(double scaleX, double scaleY) { return std::max(FactorOf(scaleX), FactorOf(scaleY)); }

void RunBoxAveragePath(const BoxAverageJob& job, RowArithmetic arithmetic)
{
    using namespace kernels;
    // Every size other than 4 is handled as 3 bytes.
    const bool wideSrc = job.srcPixelBytes == 4;
    const bool wideDst = job.dstPixelBytes == 4;
    const BoxSeriesEntry entry = wideSrc ? (wideDst ? BoxSeriesEntryFor<Box32to32>(arithmetic)
                                                    : BoxSeriesEntryFor<Box32to24>(arithmetic))
                                         : (wideDst ? BoxSeriesEntryFor<Box24to32>(arithmetic)
                                                    : BoxSeriesEntryFor<Box24to24>(arithmetic));
    entry.rows(job);
}

}  // namespace scaler
