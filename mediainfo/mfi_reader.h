// The positional reader every parser holds, and the helpers that read integers, GUIDs and texts
// through it. A helper's failed read yields the bytes that were read into a zero value, so a read past
// the end gives 0: parsers bound their loops by positions and sizes, never by read results alone.
#pragma once

#include "mediainfo/mfi_stream.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

class MfiReader {
public:
    // `source` is not owned; its path is copied.
    explicit MfiReader(IMfiStream& source);

    bool Read(void* buffer, std::uint32_t count, std::uint32_t* bytesRead);
    bool Seek(std::int64_t offset, int origin);
    bool SeekTo(std::uint64_t position) { return Seek(std::int64_t(position), 0); }
    std::uint64_t GetSize() { return m_source.GetSize(); }
    const std::u16string& Path() const { return m_path; }
    std::uint64_t Position() const { return m_position; }

    // The end that loops are bounded by: the size, or "no end" when the source does not know it.
    std::uint64_t End()
    {
        const std::uint64_t size = GetSize();
        return size ? size : std::numeric_limits<std::uint64_t>::max();
    }

private:
    IMfiStream& m_source;
    std::u16string m_path;
    std::uint64_t m_position = 0;
};

struct MfiGuid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};
    friend bool operator==(const MfiGuid&, const MfiGuid&) = default;
};

// A GUID from its registry text without braces: "75B22630-668E-11CF-A6D9-00AA0062CE6C".
constexpr MfiGuid GuidOf(const char (&text)[37])
{
    const auto hex = [&](int from, int digits) {
        std::uint32_t v = 0;
        for (int i = from; i < from + digits; ++i) {
            const char c = text[i];
            v = v * 16 + std::uint32_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        return v;
    };
    MfiGuid g;
    g.data1 = hex(0, 8);
    g.data2 = std::uint16_t(hex(9, 4));
    g.data3 = std::uint16_t(hex(14, 4));
    for (int i = 0; i < 8; ++i) g.data4[i] = std::uint8_t(hex(i < 2 ? 19 + 2 * i : 24 + 2 * (i - 2), 2));
    return g;
}

std::uint8_t ReadByte(MfiReader& in);
std::uint16_t ReadLE16(MfiReader& in);
std::uint32_t ReadLE32(MfiReader& in);
std::uint64_t ReadLE64(MfiReader& in);  // two little-endian words, low word first
std::uint16_t ReadBE16(MfiReader& in);
std::uint32_t ReadBE24(MfiReader& in);
std::uint32_t ReadBE32(MfiReader& in);
std::uint64_t ReadBE64(MfiReader& in);
MfiGuid ReadGuid(MfiReader& in);
// `count` little-endian UTF-16 units into `out` (no terminator is added).
std::uint32_t ReadWide(MfiReader& in, char16_t* out, std::uint32_t count);
// Up to `count` bytes; the number read.
std::uint32_t ReadBytes(MfiReader& in, void* out, std::uint32_t count);
// Exactly 1, 2 or 4 raw bytes; false on a short read.
bool ReadExact1(MfiReader& in, void* out);
bool ReadExact2(MfiReader& in, void* out);
bool ReadExact4(MfiReader& in, void* out);
// Up to `count` bytes from the current position, as many as there are. The buffer grows with what
// actually arrives, so a size that a damaged file overstates sizes nothing.
std::vector<std::uint8_t> ReadBlock(MfiReader& in, std::uint64_t count);
// A relative seek by `count` bytes.
bool Skip(MfiReader& in, std::int64_t count);

// The four bytes of a FOURCC in file order, as a big-endian number ("moov" is 0x6D6F6F76).
constexpr std::uint32_t Fourcc(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}
