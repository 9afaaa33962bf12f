// The kernels and row driver of the 32to24 series, in both arithmetics.
#include "scaler/kernels/box_average_rows.h"

namespace scaler::kernels {

template BoxSeriesEntry BoxSeriesEntryFor<Box32to24>(RowArithmetic);

}  // namespace scaler::kernels
