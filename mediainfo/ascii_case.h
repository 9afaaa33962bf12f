// Comparing names from media files (codec ids, tag names, extensions) without regard to the case of
// their ASCII letters.
#pragma once

#include <algorithm>
#include <string_view>

template <typename Char>
bool EqualsIgnoringCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b)
{
    const auto fold = [](Char c) { return c >= Char('A') && c <= Char('Z') ? Char(c + ('a' - 'A')) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](Char x, Char y) { return fold(x) == fold(y); });
}

inline bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) { return EqualsIgnoringCase<char16_t>(a, b); }
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return EqualsIgnoringCase<char>(a, b); }
