// The media settings reader: one value at a time from "Lorvanta.set", the INI file beside this library.
#pragma once

#include "platform/win/export.h"

extern "C" {

// Copies the value of [section] key into `value`, which holds 50 characters: at most 49 and a
// terminator are written, a longer value is cut. 1 when at least one character was copied, else 0
// (also for any null argument; `value` is then left as it was).
QZ_EXPORT int MSGetStringSetting(const char16_t* section, const char16_t* key, char16_t* value);

// The integer value of [section] key, 0 when missing; -1 for a null section or key.
QZ_EXPORT int MSGetIntSetting(const char16_t* section, const char16_t* key);

}
