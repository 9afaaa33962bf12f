// ID3 tags of MPEG audio files: the text of ID3v2 text frames and the ID3v1 genre list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The text of an ID3v2 text frame (its encoding byte first), up to its first terminator; nothing when
// a UTF-16 text without a byte-order mark cannot be decoded.
std::optional<std::u16string> DecodeId3Text(const std::uint8_t* frame, std::size_t size);

// The name of an ID3v1 genre number (0 to 147); empty beyond the list.
std::u16string_view Id3GenreName(unsigned number);

// A genre text such as "(17)" or "(17)Rock" names the list's genre 17; empty brackets name genre 0.
// Other texts stay as they are.
std::u16string ResolveId3Genre(const std::u16string& text);
