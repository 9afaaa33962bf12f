/*
 * Moves text between QString and raw char16_t storage. Lengths and capacities count UTF-16 units,
 * not characters, so a surrogate pair takes two. Both field writers keep the terminator within the
 * capacity and leave the units after it untouched.
 */
#include "platform/win/utf16.h"

#include <algorithm>
#include <cstring>

namespace win {

std::size_t Utf16Length(const char16_t* text)
{
    if (!text) return 0;
    std::size_t n = 0;
    while (text[n]) ++n;
    return n;
}

QString FromUtf16(const char16_t* text)
{
    return text ? QString::fromUtf16(text, static_cast<int>(Utf16Length(text))) : QString();
}

QString FromUtf16Field(const char16_t* field, std::size_t capacity)
{
    if (!field) return {};
    // A completely filled field has no terminator; the search then stops at the capacity and all
    // of it is read.
    const char16_t* end = std::find(field, field + capacity, u'\0');
    return QString::fromUtf16(field, static_cast<int>(end - field));
}

std::u16string ToU16String(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

bool CopyToField(char16_t* field, std::size_t capacity, const QString& text)
{
    if (!field || capacity == 0) return false;
    const auto n = static_cast<std::size_t>(text.size());
    // Equality fails too, since the terminator needs a unit: a capacity of 4 holds 3.
    if (n >= capacity) {
        field[0] = u'\0';
        return false;
    }
    std::memcpy(field, text.utf16(), n * sizeof(char16_t));
    field[n] = u'\0';
    return true;
}

std::size_t CopyToFieldCut(char16_t* field, std::size_t capacity, const QString& text)
{
    if (!field || capacity == 0) return 0;
    std::size_t n = std::min(static_cast<std::size_t>(text.size()), capacity - 1);
    // With capacity 3, "a" plus a surrogate pair is first cut to 2 units, then to 1.
    if (n > 0 && n < static_cast<std::size_t>(text.size()) && QChar::isHighSurrogate(text.at(int(n) - 1).unicode()))
        --n;  // never leave half a surrogate pair behind
    std::memcpy(field, text.utf16(), n * sizeof(char16_t));
    field[n] = u'\0';
    return n;
}

QString FromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

}  // namespace win
