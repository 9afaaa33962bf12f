// The GPS library's entry point.
#include "platform/geofix/gps_position.h"
#include "platform/shutterbox/api/geofix_api.h"

#include "library/import/exif_information.h"

namespace {

// How long a photo may wait for its position.
constexpr int kFixTimeoutMs = 1000;

}  // namespace

std::int32_t GetGPSInfo(_EXIF_INFORMATION* exif)
{
    if (!exif) return -1;
    const auto position = geofix::ReadGpsPosition(kFixTimeoutMs);
    if (!position) return -1;
    geofix::WriteGpsFields(*exif, *position);
    return 0;
}
