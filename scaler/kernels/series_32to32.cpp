// The kernels and row driver of the 32to32 series, in both arithmetics.
#include "scaler/kernels/box_average_rows.h"

namespace scaler::kernels {

template BoxSeriesEntry BoxSeriesEntryFor<Box32to32>(RowArithmetic);

}  // namespace scaler::kernels
