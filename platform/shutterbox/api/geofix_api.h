// The contract of the GPS library "libGeofix.so": it fills the GPS fields of an EXIF record from
// the machine's GPS receiver.
#pragma once

#include "platform/win/export.h"

#include <cstdint>

struct _EXIF_INFORMATION;

namespace geofix {
inline constexpr char kLibraryFile[] = "libGeofix.so";
inline constexpr char kGetGPSInfoSymbol[] = "GetGPSInfo";
}  // namespace geofix

extern "C" {
// Fills the record's GPS latitude, longitude and altitude fields (with their references); a
// negative result when there is no position. Other fields are left alone.
QZ_EXPORT std::int32_t GetGPSInfo(_EXIF_INFORMATION* exif);
}

namespace geofix {
using GetGPSInfoFn = decltype(&::GetGPSInfo);
}
