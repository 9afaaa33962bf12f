// The ID3 record that callers hand the MP3 writers, and the 128-byte ID3 version 1 tag made from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace encodrix {

#pragma pack(push, 1)
struct Id3Record {
    std::uint32_t size;  // 220
    char tag[4];         // "TAG" and a NUL; no tag is written without it
    char title[31];
    char artist[31];
    char album[31];
    char year[5];
    char comment[31];
    char genre[83];      // a genre name
};
#pragma pack(pop)
static_assert(sizeof(Id3Record) == 220);
static_assert(offsetof(Id3Record, title) == 8);
static_assert(offsetof(Id3Record, year) == 101);
static_assert(offsetof(Id3Record, genre) == 137);

// The index of a genre name in the ID3 version 1 list (0 "Blues" to 79 "Hard Rock"), ignoring case;
// 13 for a name not in the list.
int Id3GenreIndex(const char* name, std::size_t capacity);
bool HasId3Tag(const Id3Record& record);
// "TAG", title, artist, album (30 each), year (4), comment (30) and the genre byte.
std::array<std::uint8_t, 128> Id3v1Tag(const Id3Record& record);

}  // namespace encodrix
