// The pixel formats the scaler reads and writes, each as a type that turns one pixel into a colour word
// (byte 0 blue, 1 green, 2 red, 3 the fourth channel) and back. Channels of the 16-bit formats sit at the top
// of their byte with zero low bits on the way in, and lose their low bits on the way out.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace scaler {

// Colour words are read from and written to memory as they stand.
static_assert(std::endian::native == std::endian::little);

enum PixelFormatCode : std::int32_t {
    kPlane8 = 1,
    kRgb555 = 2,
    kRgb24 = 3,
    kRgb32 = 4,
    kRgb565 = 102,
};

inline constexpr std::uint32_t kOpaque = 0xFF000000u;

// A 16-bit little-endian pixel: blue in bits 0-4, green in the GreenBits bits above it, red in the five bits
// above those (the top bit of RGB555 carries no colour).
template <std::int32_t Code, int GreenBits>
struct PackedRgb16 {
    static constexpr std::int32_t kCode = Code;
    static constexpr std::uint32_t kBytes = 2;
    static constexpr bool kHasFourthChannel = false;

    static std::uint32_t Read(const std::uint8_t* p)
    {
        const std::uint32_t v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
        return (v & 0x1F) << 3 | ((v >> 5) & kGreenMask) << (16 - GreenBits) | ((v >> (5 + GreenBits)) & 0x1F) << 19;
    }
    static void Write(std::uint8_t* p, std::uint32_t c)
    {
        const std::uint32_t v = (c & 0xFF) >> 3 | ((c >> 8) & 0xFF) >> (8 - GreenBits) << 5 |
                                ((c >> 16) & 0xFF) >> 3 << (5 + GreenBits);
        p[0] = std::uint8_t(v);
        p[1] = std::uint8_t(v >> 8);
    }

private:
    static constexpr std::uint32_t kGreenMask = (1u << GreenBits) - 1;
};

using Rgb555 = PackedRgb16<kRgb555, 5>;
using Rgb565 = PackedRgb16<kRgb565, 6>;

struct Rgb24 {
    static constexpr std::int32_t kCode = kRgb24;
    static constexpr std::uint32_t kBytes = 3;
    static constexpr bool kHasFourthChannel = false;

    static std::uint32_t Read(const std::uint8_t* p)
    {
        std::uint16_t blueGreen;
        std::memcpy(&blueGreen, p, 2);
        return blueGreen | std::uint32_t(p[2]) << 16;
    }
    static void Write(std::uint8_t* p, std::uint32_t c)
    {
        const std::uint16_t blueGreen = std::uint16_t(c);
        std::memcpy(p, &blueGreen, 2);
        p[2] = std::uint8_t(c >> 16);
    }
};

struct Rgb32 {
    static constexpr std::int32_t kCode = kRgb32;
    static constexpr std::uint32_t kBytes = 4;
    static constexpr bool kHasFourthChannel = true;

    static std::uint32_t Read(const std::uint8_t* p)
    {
        std::uint32_t c;
        std::memcpy(&c, p, 4);
        return c;
    }
    static void Write(std::uint8_t* p, std::uint32_t c) { std::memcpy(p, &c, 4); }
};

// Writes a colour worked out from Src samples as a Dst pixel. A source without a fourth channel gives an
// RGB32 destination an opaque fourth byte.
template <class Src, class Dst>
inline void WriteColour(std::uint8_t* dst, std::uint32_t colour)
{
    Dst::Write(dst, Src::kHasFourthChannel ? colour : colour | kOpaque);
}

// One pixel converted from Src to Dst; between equal formats the bytes are copied as they are (so the spare
// bit of RGB555 and the fourth byte of RGB32 survive).
template <class Src, class Dst>
inline void ConvertPixel(std::uint8_t* dst, const std::uint8_t* src)
{
    if constexpr (Src::kCode == Dst::kCode)
        std::memcpy(dst, src, Src::kBytes);
    else
        WriteColour<Src, Dst>(dst, Src::Read(src));
}

// Calls fn.template operator()<Format>() for the format type of a code among 2, 3, 4 and 102; false for any
// other code.
template <class Fn>
inline bool VisitColourFormat(std::int32_t code, Fn&& fn)
{
    switch (code) {
    case kRgb555: fn.template operator()<Rgb555>(); return true;
    case kRgb565: fn.template operator()<Rgb565>(); return true;
    case kRgb24: fn.template operator()<Rgb24>(); return true;
    case kRgb32: fn.template operator()<Rgb32>(); return true;
    default: return false;
    }
}

}  // namespace scaler
