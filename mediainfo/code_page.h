// The "system code page" that narrow texts in media files are widened with: Windows-1252.
#pragma once

#include <cstddef>
#include <string>

// Widens `size` bytes, stopping at the first zero byte.
std::u16string WidenSystemCodePage(const void* bytes, std::size_t size);
