/*
 * Builds the 128-byte ID3 version 1 tag from a caller's fixed-size record. Text is read up to its
 * first NUL or the field's end, cut to the tag's width and copied over zeros, which pad what is
 * short. Id3v1Tag does not look at the record's marker itself; HasId3Tag is the separate test for
 * that.
 */
#include "export/id3_tag.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <strings.h>

namespace encodrix {
namespace {

// A name's position is the byte written to the tag, so entries must not be reordered. The
// assertion below guards only their number.
constexpr const char* kGenres[] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal",
    "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip",
    "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk",
    "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk",
    "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi",
    "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock",
};
static_assert(std::size(kGenres) == 80);

// The text of a fixed field up to its first NUL.
std::string_view fieldText(const char* field, std::size_t capacity)
{
    return std::string_view(field, strnlen(field, capacity));
}

void putField(std::uint8_t* out, const char* field, std::size_t capacity, std::size_t width)
{
    // No NUL is added: a title of 30 characters fills its 30 bytes completely.
    const std::string_view text = fieldText(field, capacity);
    std::memcpy(out, text.data(), std::min(text.size(), width));
}

}  // namespace

int Id3GenreIndex(const char* name, std::size_t capacity)
{
    const std::string_view text = fieldText(name, capacity);
    for (std::size_t i = 0; i < std::size(kGenres); ++i) {
        const std::string_view genre = kGenres[i];
        // Comparing lengths first keeps "Rock" from matching the start of "Rock & Roll".
        if (genre.size() == text.size() && strncasecmp(genre.data(), text.data(), genre.size()) == 0) return int(i);
    }
    // 13 is "Pop"; an empty name ends here too.
    return 13;
}

bool HasId3Tag(const Id3Record& record)
{
    // Four bytes are compared, so the NUL counts and "TAGS" is refused.
    return std::memcmp(record.tag, "TAG", 4) == 0;
}

std::array<std::uint8_t, 128> Id3v1Tag(const Id3Record& r)
{
    std::array<std::uint8_t, 128> tag{};
    std::memcpy(tag.data(), "TAG", 3);
    putField(tag.data() + 3, r.title, sizeof r.title, 30);
    putField(tag.data() + 33, r.artist, sizeof r.artist, 30);
    putField(tag.data() + 63, r.album, sizeof r.album, 30);
    putField(tag.data() + 93, r.year, sizeof r.year, 4);
    putField(tag.data() + 97, r.comment, sizeof r.comment, 30);
    tag[127] = std::uint8_t(Id3GenreIndex(r.genre, sizeof r.genre));
    return tag;
}

}  // namespace encodrix
