// The kernels and row driver of the 24to32 series, in both arithmetics.
#include "scaler/kernels/box_average_rows.h"

namespace scaler::kernels {

template BoxSeriesEntry BoxSeriesEntryFor<Box24to32>(RowArithmetic);

}  // namespace scaler::kernels
