/*
 * Serialises a fixed list of Flash control settings into one byte block, built on first use and
 * shared by later callers. The writer appends type-tagged values to a growing vector, and Build
 * copies them into the fixed array once the size has been checked. The values carry no names, so
 * their order is part of the format.
 */
#include "engine/player/flash_properties.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace player {

namespace {

// Little-endian writer of the persisted values: a u16 type, then the value's data.
class PropertyWriter {
public:
    void raw(std::string_view bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    void u16(std::uint16_t value) { put(value, 2); }
    void u32(std::uint32_t value) { put(value, 4); }
    // Type 8: the length in bytes with the two-byte terminator, then the UTF-16 text.
    void string(std::u16string_view text)
    {
        u16(8);
        // Counts bytes, not characters: "High" gives (4 + 1) * 2 = 10, so the whole value takes 2
        // + 4 + 10 = 16 bytes.
        u32(std::uint32_t((text.size() + 1) * 2));
        for (char16_t c : text) u16(c);
        u16(0);
    }
    // Type 11: 0xFFFF true, 0 false; other values as they stand.
    void boolean(std::uint16_t value)
    {
        u16(11);
        u16(value);
    }
    // Type 13: sixteen bytes.
    void block16()
    {
        u16(13);
        m_bytes.insert(m_bytes.end(), 16, 0);
    }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    void put(std::uint32_t value, int width)
    {
        // Lowest byte first whatever the machine's byte order: 0x300 in four bytes becomes 00 03
        // 00 00.
        for (int i = 0; i < width; ++i) m_bytes.push_back(std::uint8_t(value >> (8 * i)));
    }
    std::vector<std::uint8_t> m_bytes;
};

constexpr std::uint16_t kTrue = 0xFFFF;

std::array<std::uint8_t, kFlashPropertyBytes> Build()
{
    PropertyWriter w;
    w.raw("gUfU");
    w.u32(0x300);
    w.u32(15849);
    w.u32(11880);
    w.string(u"");
    w.string(u"touming.swf");
    w.string(u"touming.swf");
    w.string(u"Transparent");
    w.boolean(kTrue);
    w.boolean(kTrue);
    w.string(u"High");
    w.string(u"");
    w.boolean(kTrue);
    w.string(u"");
    w.string(u"always");
    w.string(u"ShowAll");
    w.boolean(0);
    w.boolean(0);
    w.string(u"");
    w.string(u"");
    w.string(u"");
    w.block16();
    w.boolean(1);
    std::array<std::uint8_t, kFlashPropertyBytes> out{};
    const std::vector<std::uint8_t>& bytes = w.bytes();
    // A change in the total length needs a matching kFlashPropertyBytes, or the first call aborts.
    if (bytes.size() != out.size()) std::abort();
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

}  // namespace

const std::array<std::uint8_t, kFlashPropertyBytes>& FlashBuiltInProperties()
{
    // Initialised once, even with concurrent first calls.
    static const std::array<std::uint8_t, kFlashPropertyBytes> properties = Build();
    return properties;
}

}  // namespace player
