// UTF-8 and UTF-16 conversions for file names and tag texts; malformed input becomes U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(const void* bytes, std::size_t size);
std::string Utf16ToUtf8(std::u16string_view text);
// For interfaces whose wide characters are 32 bits.
std::u32string Utf16ToUtf32(std::u16string_view text);
std::u16string Utf32ToUtf16(std::u32string_view text);
