/*
 * Converts text one code point at a time between UTF-8, UTF-16 and UTF-32. UTF-8 input is decoded
 * and checked in its own loop, while both conversions out of UTF-16 share one decoder that hands
 * each code point to an append step. Bad values are replaced before they reach the append helpers,
 * which check nothing themselves. No state survives a call, so a character split over two calls is
 * malformed in both.
 */
#include "mediainfo/utf.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(char16_t(c));
    } else {
        // The 20 bits left after the subtraction are split in halves: U+1F600 leaves 0xF600,
        // giving 0xD83D and 0xDE00.
        c -= 0x10000;
        out.push_back(char16_t(0xD800 + (c >> 10)));
        out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    }
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(const void* bytes, std::size_t size)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::u16string out;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = p[i];
        int extra = 0;
        char32_t c = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, c = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, c = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, c = lead & 0x07, minimum = 0x10000;
        } else {
            out.push_back(char16_t(kReplacement));
            ++i;
            continue;
        }
        std::size_t j = 1;
        for (; j <= std::size_t(extra) && i + j < size && (p[i + j] & 0xC0) == 0x80; ++j) c = (c << 6) | (p[i + j] & 0x3F);
        // Rejects truncated sequences, overlong forms, values past U+10FFFF and surrogates. The
        // skip covers only the lead and the continuation bytes that matched, so E2 82 41 gives one
        // U+FFFD and the 41 is still read as a letter.
        if (j <= std::size_t(extra) || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            out.push_back(char16_t(kReplacement));
            i += j;
            continue;
        }
        AppendUtf16(out, c);
        i += j;
    }
    return out;
}

namespace {

// Calls `emit` with each code point of `text`; unpaired surrogates become U+FFFD.
template <typename Emit>
void DecodeUtf16(std::u16string_view text, Emit emit)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // The increment consumes the low half, which would otherwise be decoded again as
            // unpaired.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = kReplacement;
        }
        emit(c);
    }
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    DecodeUtf16(text, [&](char32_t c) { AppendUtf8(out, c); });
    return out;
}

std::u32string Utf16ToUtf32(std::u16string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    DecodeUtf16(text, [&](char32_t c) { out.push_back(c); });
    return out;
}

std::u16string Utf32ToUtf16(std::u32string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    // Checked here because AppendUtf16 would turn such values into lone or out-of-range units.
    for (char32_t c : text) AppendUtf16(out, c > 0x10FFFF || (c >= 0xD800 && c < 0xE000) ? kReplacement : c);
    return out;
}
