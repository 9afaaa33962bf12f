// The application-entry writer: launcher entries for the host's home screen, written as XML.
#pragma once

#include "platform/win/export.h"

extern "C" {

// Writes a new document "<App><ITEM .../></App>" to xmlPath, with the attributes name, target,
// description, thumbnail, apptype, bkcolor, caps and addToLaunchBar in that order (a null value
// gives an empty attribute). Failures end the call quietly.
QZ_EXPORT void saveDataW(const char16_t* xmlPath, const char16_t* name, const char16_t* target,
                         const char16_t* description, const char16_t* thumbnail, const char16_t* apptype,
                         const char16_t* bkcolor, const char16_t* caps, const char16_t* addToLaunchBar);

// Registers the entry described by "Register.xml" beside this library: its display-name resource and
// icon become full paths, and the document is saved as "<Target>.xml" (a new braced GUID when Target
// is empty) in the launcher's default-settings folder under the user's data folder. The nine
// arguments are not used. Failures end the call quietly, writing nothing.
QZ_EXPORT void saveDataA(const char* xmlPath, const char* name, const char* target, const char* description,
                         const char* thumbnail, const char* apptype, const char* bkcolor, const char* caps,
                         const char* addToLaunchBar);

}
