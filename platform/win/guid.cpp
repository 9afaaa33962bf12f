/*
 * Reads, writes and makes GUIDs. In the text form the first three fields are whole numbers and
 * Data4 is a run of bytes in text order; parse gives nothing at the first mismatch, and create
 * lays the version and variant bits over random ones.
 */
#include "platform/win/guid.h"

#include <cstdio>
#include <random>

namespace win {
namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `digits` hex digits from text at pos; false when any is not hex.
template <typename T>
bool readHex(std::string_view text, std::size_t pos, std::size_t digits, T& out)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int h = hexValue(text[pos + i]);
        if (h < 0) return false;
        // Each digit moves the earlier ones up four bits: "1F" gives 1, then 16 + 15 = 31.
        v = (v << 4) | static_cast<unsigned>(h);
    }
    out = static_cast<T>(v);
    return true;
}

}  // namespace

std::optional<GUID> GUID::parse(std::string_view text)
{
    // Braces come off only as a pair. With just one the length is 37, which the next test refuses;
    // that test also guards the fixed positions read below.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    GUID g;
    if (!readHex(text, 0, 8, g.Data1) || !readHex(text, 9, 4, g.Data2) || !readHex(text, 14, 4, g.Data3))
        return std::nullopt;
    // The step from 21 to 24 passes over the dash at 23.
    static constexpr std::size_t kByteAt[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i)
        if (!readHex(text, kByteAt[i], 2, g.Data4[i])) return std::nullopt;
    return g;
}

GUID GUID::create()
{
    // One engine per thread, seeded at first use, so no lock is needed.
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    GUID g;
    const std::uint64_t a = engine();
    const std::uint64_t b = engine();
    g.Data1 = static_cast<std::uint32_t>(a >> 32);
    g.Data2 = static_cast<std::uint16_t>(a >> 16);
    // Low bits of 0xABCD become 0x4BCD.
    g.Data3 = static_cast<std::uint16_t>((a & 0x0FFF) | 0x4000);  // version 4
    for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<std::uint8_t>(b >> (8 * i));
    // 0xFF becomes 0xBF.
    g.Data4[0] = static_cast<std::uint8_t>((g.Data4[0] & 0x3F) | 0x80);  // variant 1
    return g;
}

std::string GUID::toString() const
{
    // 38 characters and the terminating zero.
    char buf[39];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", Data1, Data2, Data3,
                  Data4[0], Data4[1], Data4[2], Data4[3], Data4[4], Data4[5], Data4[6], Data4[7]);
    return buf;
}

bool GUID::isNull() const
{
    return *this == GUID{};
}

}  // namespace win
