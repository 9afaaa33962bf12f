#include "scaler/box_average_path.h"

namespace scaler {

// The box-average row drivers and their kernels are not part of this build yet.
bool RunBoxAveragePath(const BoxAverageJob&)
{
    return false;
}

}  // namespace scaler
