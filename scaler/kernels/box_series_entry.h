// The entry points of one series of the box path in one arithmetic: its row driver, which walks a whole box
// job, and its block-height dispatcher. Each series is compiled in a file of its own.
#pragma once

#include "scaler/box_average_path.h"
#include "scaler/kernels/box_series.h"
#include "scaler/scale_call.h"

#include <cstdint>

namespace scaler::kernels {

using BoxDispatchFn = void (*)(std::uint8_t* dst, const std::uint8_t* srcRow, const std::int32_t* xOffsets,
                               const std::uint32_t* xCounts, std::uint32_t n, std::int32_t srcPitch,
                               std::uint32_t rows);

struct BoxSeriesEntry {
    void (*rows)(const BoxAverageJob& job);
    BoxDispatchFn dispatch;
};

template <class Series>
BoxSeriesEntry BoxSeriesEntryFor(RowArithmetic arithmetic);

extern template BoxSeriesEntry BoxSeriesEntryFor<Box24to24>(RowArithmetic);
extern template BoxSeriesEntry BoxSeriesEntryFor<Box24to32>(RowArithmetic);
extern template BoxSeriesEntry BoxSeriesEntryFor<Box32to24>(RowArithmetic);
extern template BoxSeriesEntry BoxSeriesEntryFor<Box32to32>(RowArithmetic);

}  // namespace scaler::kernels
