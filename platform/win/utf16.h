// UTF-16 text as the system's records and exported functions carry it (char16_t, never wchar_t).
#pragma once

#include <QString>

#include <cstddef>
#include <string>

namespace win {

// Length of a 0-terminated UTF-16 string; 0 for null.
std::size_t Utf16Length(const char16_t* text);
// A null pointer gives an empty string.
QString FromUtf16(const char16_t* text);
// Reads a fixed field of `capacity` units: up to the first 0 or the end of the field.
QString FromUtf16Field(const char16_t* field, std::size_t capacity);
std::u16string ToU16String(const QString& text);

// Copies text and a terminator into a fixed field of `capacity` units. When it does not fit,
// nothing but an empty string is written and false is returned: text is never cut silently.
bool CopyToField(char16_t* field, std::size_t capacity, const QString& text);
// Copies at most capacity - 1 units and a terminator, cutting the rest; for records whose format
// documents the cut. Returns the number of units copied.
std::size_t CopyToFieldCut(char16_t* field, std::size_t capacity, const QString& text);

// UTF-8 (the file system's encoding) from a narrow string; null gives an empty string.
QString FromUtf8(const char* text);

}  // namespace win
