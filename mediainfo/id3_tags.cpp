/*
 * Turns ID3 bytes into UTF-16 text and genre names. The first byte of a frame selects the
 * decoding, done here for UTF-16 and by the code page and UTF helpers otherwise. A genre text with
 * a bracketed number is resolved through the same table that serves plain ID3v1 numbers. Nothing
 * here keeps state, so the functions can be called in any order.
 */
#include "mediainfo/id3_tags.h"

#include "mediainfo/code_page.h"
#include "mediainfo/utf.h"

#include <iterator>

namespace {

// The position in the list is the genre number (0 is Blues, 17 is Rock), so entries must not be
// moved or removed.
constexpr std::u16string_view kGenres[] = {
    u"Blues", u"Classic Rock", u"Country", u"Dance", u"Disco", u"Funk", u"Grunge", u"Hip-Hop", u"Jazz",
    u"Metal", u"New Age", u"Oldies", u"Other", u"Pop", u"R&B", u"Rap", u"Reggae", u"Rock", u"Techno",
    u"Industrial", u"Alternative", u"Ska", u"Death Metal", u"Pranks", u"Soundtrack", u"Euro-Techno",
    u"Ambient", u"Trip-Hop", u"Vocal", u"Jazz+Funk", u"Fusion", u"Trance", u"Classical", u"Instrumental",
    u"Acid", u"House", u"Game", u"Sound Clip", u"Gospel", u"Noise", u"AlternRock", u"Bass", u"Soul",
    u"Punk", u"Space", u"Meditative", u"Instrumental Pop", u"Instrumental Rock", u"Ethnic", u"Gothic",
    u"Darkwave", u"Techno-Industrial", u"Electronic", u"Pop-Folk", u"Eurodance", u"Dream",
    u"Southern Rock", u"Comedy", u"Cult", u"Gangsta", u"Top 40", u"Christian Rap", u"Pop/Funk", u"Jungle",
    u"Native American", u"Cabaret", u"New Wave", u"Psychadelic", u"Rave", u"Showtunes", u"Trailer",
    u"Lo-Fi", u"Tribal", u"Acid Punk", u"Acid Jazz", u"Polka", u"Retro", u"Musical", u"Rock & Roll",
    u"Hard Rock",
    // The extensions that followed the original 80.
    u"Folk", u"Folk-Rock", u"National Folk", u"Swing", u"Fast Fusion", u"Bebob", u"Latin", u"Revival",
    u"Celtic", u"Bluegrass", u"Avantgarde", u"Gothic Rock", u"Progressive Rock", u"Psychedelic Rock",
    u"Symphonic Rock", u"Slow Rock", u"Big Band", u"Chorus", u"Easy Listening", u"Acoustic", u"Humour",
    u"Speech", u"Chanson", u"Opera", u"Chamber Music", u"Sonata", u"Symphony", u"Booty Bass", u"Primus",
    u"Porn Groove", u"Satire", u"Slow Jam", u"Club", u"Tango", u"Samba", u"Folklore", u"Ballad",
    u"Power Ballad", u"Rhythmic Soul", u"Freestyle", u"Duet", u"Punk Rock", u"Drum Solo", u"A capella",
    u"Euro-House", u"Dance Hall", u"Goa", u"Drum & Bass", u"Club-House", u"Hardcore", u"Terror", u"Indie",
    u"BritPop", u"Negerpunk", u"Polsk Punk", u"Beat", u"Christian Gangsta Rap", u"Heavy Metal",
    u"Black Metal", u"Crossover", u"Contemporary Christian", u"Christian Rock", u"Merengue", u"Salsa",
    u"Thrash Metal", u"Anime", u"JPop", u"Synthpop",
};
// Catches a lost or added entry, but not two that were swapped.
static_assert(std::size(kGenres) == 148);

std::u16string Utf16Text(const std::uint8_t* p, std::size_t size, bool bigEndian)
{
    std::u16string text;
    // An odd byte at the end is ignored, and text without a terminator ends with the data.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t c = bigEndian ? char16_t((p[i] << 8) | p[i + 1]) : char16_t(p[i] | (p[i + 1] << 8));
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

}  // namespace

std::optional<std::u16string> DecodeId3Text(const std::uint8_t* frame, std::size_t size)
{
    if (size == 0) return std::nullopt;
    const std::uint8_t encoding = frame[0];
    const std::uint8_t* text = frame + 1;
    const std::size_t length = size - 1;
    if (encoding == 0) return WidenSystemCodePage(text, length);
    if (encoding == 2) return Utf16Text(text, length, true);  // UTF-16 big-endian without a mark
    if (encoding == 3) {
        // The length is tested before the byte is read, because the terminator may be missing.
        std::size_t n = 0;
        while (n < length && text[n]) ++n;
        return Utf8ToUtf16(text, n);
    }
    // UTF-16 with a byte-order mark, decoded in the order the mark gives.
    for (std::size_t i = 0; i + 1 < length; ++i) {
        // The mark may stand at any byte offset, and whatever precedes it is dropped. The frame 01
        // FF FE 41 00 00 00 gives "A".
        if (text[i] == 0xFF && text[i + 1] == 0xFE) return Utf16Text(text + i + 2, length - i - 2, false);
        if (text[i] == 0xFE && text[i + 1] == 0xFF) return Utf16Text(text + i + 2, length - i - 2, true);
    }
    return std::nullopt;
}

// The view points to static data, so it stays valid after the call.
std::u16string_view Id3GenreName(unsigned number) { return number < std::size(kGenres) ? kGenres[number] : u""; }

std::u16string ResolveId3Genre(const std::u16string& text)
{
    const std::size_t open = text.find(u'(');
    const std::size_t close = text.find(u')');
    if (open == std::u16string::npos || close == std::u16string::npos || close <= open) return text;
    unsigned number = 0;
    // The bound on number stops long digit runs before they overflow: "(12345)" ends at 1234,
    // which is beyond the list, so the text comes back unchanged.
    for (std::size_t i = open + 1; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && number < 1000; ++i)
        number = number * 10 + unsigned(text[i] - u'0');
    // A listed number replaces the whole text, including anything after the brackets.
    return number < std::size(kGenres) ? std::u16string(kGenres[number]) : text;
}
