// The GPS library's entry point.
#include "platform/geofix/api/geofix_api.h"
#include "platform/geofix/gps_position.h"

#include <cstring>

namespace {

// How long a photo may wait for its position.
constexpr int kFixTimeoutMs = 1000;

}  // namespace

std::int32_t GetGPSInfo(_EXIF_INFORMATION* exif)
{
    if (!exif) return -1;
    const auto position = geofix::ReadGpsPosition(kFixTimeoutMs);
    if (!position) return -1;
    // The record's GPS fields, changed where the position says and written back.
    auto* place = reinterpret_cast<unsigned char*>(exif) + geofix::kGpsFieldsOffset;
    geofix::GpsFields fields;
    std::memcpy(&fields, place, sizeof fields);
    geofix::WriteGpsFields(fields, *position);
    std::memcpy(place, &fields, sizeof fields);
    return 0;
}
