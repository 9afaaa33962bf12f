// The contract of the GPS library "libGeofix.so": it writes the position of the machine's GPS receiver
// into the GPS fields of the caller's EXIF record. The library knows that record only by the block of
// GPS fields below and the place where the record holds it; the record's owner checks that its own
// layout matches, so that the library depends on nothing above it.
#pragma once

#include "platform/win/export.h"

#include <cstddef>
#include <cstdint>

struct _EXIF_INFORMATION;

namespace geofix {

inline constexpr char kLibraryFile[] = "libGeofix.so";
inline constexpr char kGetGPSInfoSymbol[] = "GetGPSInfo";

struct Rational {
    std::int32_t numerator;
    std::int32_t denominator;
};

// The GPS fields as the record holds them, from the latitude's reference to the altitude.
struct GpsFields {
    char16_t latitudeRef[2];  // "N" or "S", 0-terminated
    Rational latitude[3];     // degrees, minutes, seconds
    char16_t longitudeRef[2];  // "E" or "W"
    Rational longitude[3];
    std::uint8_t altitudeRef;  // 0 above sea level, 1 below
    std::uint8_t padding[3];
    Rational altitude;  // metres
};
static_assert(sizeof(GpsFields) == 68);
static_assert(offsetof(GpsFields, longitudeRef) == 28 && offsetof(GpsFields, altitudeRef) == 56
              && offsetof(GpsFields, altitude) == 60);

// Where the record holds the GPS fields, in bytes from its start.
inline constexpr std::size_t kGpsFieldsOffset = 11852;

}  // namespace geofix

extern "C" {
// Fills the record's GPS latitude, longitude and altitude fields (with their references); a negative
// result when there is no position. Other fields are left alone, and the altitude's fields too when
// the position has no altitude.
QZ_EXPORT std::int32_t GetGPSInfo(_EXIF_INFORMATION* exif);
}

namespace geofix {
using GetGPSInfoFn = decltype(&::GetGPSInfo);
}
