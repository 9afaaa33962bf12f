// A position from the machine's GPS receiver through gpsd, and its place in the EXIF record.
#pragma once

#include "platform/geofix/api/geofix_api.h"

#include <optional>

namespace geofix {

struct GpsPosition {
    double latitude = 0;    // degrees, north positive
    double longitude = 0;   // degrees, east positive
    std::optional<double> altitude;  // metres above mean sea level, when the fix has one
};

// Asks gpsd on this machine (port 2947, or QZ_GPSD_PORT) for a fix and waits at most `timeoutMs`;
// nothing when gpsd does not answer or has no fix.
std::optional<GpsPosition> ReadGpsPosition(int timeoutMs);

// Writes the position into the GPS fields: references "N"/"S" and "E"/"W", degrees, minutes and
// seconds (to a thousandth) as rationals, the altitude in centimetres with its reference (0 above sea
// level, 1 below). Without an altitude its fields stay as they are.
void WriteGpsFields(GpsFields& fields, const GpsPosition& position);

}  // namespace geofix
