// The kernels and row driver of the 24to24 series, in both arithmetics.
#include "scaler/kernels/box_average_rows.h"

namespace scaler::kernels {

template BoxSeriesEntry BoxSeriesEntryFor<Box24to24>(RowArithmetic);

}  // namespace scaler::kernels
