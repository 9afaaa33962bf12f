// The EXIF user comment: an 8-byte character-set code ("ASCII", "UNICODE", "JIS" or eight zero
// bytes for undefined) followed by the text.
#pragma once

#include <QString>

#include <cstddef>

// The comment's text, decoded by its character-set code ("UNICODE" text is little-endian UTF-16,
// undefined text is read as UTF-8); without a code the bytes are read as UTF-8. Trailing zeros and
// spaces are dropped.
QString DecodeUserComment(const void* bytes, std::size_t length);
