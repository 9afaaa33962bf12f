// Small services the engine's exports and players share: class id text, ratio reduction, stream-kind
// codes, file tests and two registry helpers.
#pragma once

#include "platform/win/guid.h"
#include "platform/win/types.h"

#include <cstdint>

// The braced upper-case text of a class id into `text` (at least 39 units); the units written.
int ClassIdToString(const win::GUID* classId, char16_t* text);

// Divides both by their greatest common divisor: 1; 0 (nothing changed) when either is 0.
int ReduceRatio(std::uint32_t* a, std::uint32_t* b);

// Stream-kind codes of the form 0x1xx and 0x2xx.
constexpr int IsKind1(int code) { return (code & 0xFF00) == 0x100; }
constexpr int IsKind2(int code) { return (code & 0xFF00) == 0x200; }

// 1 when the path names a file that can be opened for reading.
int FileExists(const char16_t* path);
// 1 when the first 1024 bytes of the file hold both "MJPG" and "RDC-" (letters in any case).
int HasMjpgRdcMarkers(const char16_t* path);

// Registry roots, by the names the registry store keys its paths with.
using HKEY = const char*;
inline constexpr HKEY HKEY_CURRENT_USER = "HKEY_CURRENT_USER";
inline constexpr HKEY HKEY_LOCAL_MACHINE = "HKEY_LOCAL_MACHINE";
inline constexpr win::LONG ERROR_SUCCESS = 0;
inline constexpr win::LONG ERROR_CANTWRITE = 1013;

// 1 when the key exists and the value is a number in the 32-bit range other than 0.
int ReadRegistryFlag(HKEY root, const char16_t* subkey, const char16_t* name);
// Creates the key when needed and sets the value: ERROR_SUCCESS or ERROR_CANTWRITE.
win::LONG WriteRegistryDword(HKEY root, const char16_t* subkey, const char16_t* name, win::DWORD value);
