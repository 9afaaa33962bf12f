// Bilinear sampling of one run of destination pixels at 16.16 fixed-point source positions: the
// 2 x 2 source pixels around each position are blended horizontally, then vertically, as four byte
// lanes with 8-bit weights: lerp(p, q, w) = p + floor((q - p) * w / 256).
//
// Each kernel has a plain form and an SSE2 form that give the same bytes. Positions are clamped into
// the source before any read: a column or row index outside the source is taken at the nearest edge,
// and the neighbour right of the last column or below the last row is that pixel itself.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pixelmap::affine {

// The source as the kernels read it: one pointer per row.
struct SourceRows {
    const std::uint8_t* const* rows;
    std::int32_t width;
    std::int32_t height;
};

// How a position moves from one destination pixel to the next along one axis.
enum Step : int { Falling = -1, Held = 0, Rising = 1 };

constexpr int lerp(int p, int q, int w)
{
    return p + (((q - p) * w) >> 8);  // >> of a negative value floors
}

// A source pixel as four byte lanes; a 3-byte pixel's fourth lane is 0xFF.
template <int SrcBytes>
inline std::uint32_t readPixel(const std::uint8_t* p)
{
    if constexpr (SrcBytes == 4) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    } else {
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | 0xFF000000u;
    }
}

// The four source pixels around a position, already clamped into the source.
template <int SrcBytes>
struct Neighbourhood {
    std::uint32_t p00, p01, p10, p11;
    int wx, wy;

    Neighbourhood(const SourceRows& src, std::uint32_t x, std::uint32_t y)
    {
        const std::int32_t column = std::clamp(std::int32_t(x) >> 16, 0, src.width - 1);
        const std::int32_t row = std::clamp(std::int32_t(y) >> 16, 0, src.height - 1);
        const std::uint8_t* r0 = src.rows[row] + std::size_t(column) * SrcBytes;
        const std::uint8_t* r1 = src.rows[row < src.height - 1 ? row + 1 : row] + std::size_t(column) * SrcBytes;
        const int right = column < src.width - 1 ? SrcBytes : 0;
        p00 = readPixel<SrcBytes>(r0);
        p01 = readPixel<SrcBytes>(r0 + right);
        p10 = readPixel<SrcBytes>(r1);
        p11 = readPixel<SrcBytes>(r1 + right);
        wx = int(x >> 8) & 255;
        wy = int(y >> 8) & 255;
    }
};

inline std::uint32_t blendPlain(std::uint32_t p00, std::uint32_t p01, std::uint32_t p10, std::uint32_t p11, int wx,
                                int wy)
{
    std::uint32_t out = 0;
    for (int lane = 0; lane < 4; ++lane) {
        const auto at = [lane](std::uint32_t p) { return int(p >> (8 * lane)) & 0xFF; };
        const int top = lerp(at(p00), at(p01), wx);
        const int bottom = lerp(at(p10), at(p11), wx);
        out |= std::uint32_t(lerp(top, bottom, wy)) << (8 * lane);
    }
    return out;
}

// The same blend in 16-bit lanes: (q - p) * w keeps bits 8..15 of the product, which added to p
// give the lerp modulo 256, the lerp itself since it lies between p and q.
inline std::uint32_t blendSse2(std::uint32_t p00, std::uint32_t p01, std::uint32_t p10, std::uint32_t p11, int wx,
                               int wy)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(0xFF);
    const __m128i left = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(p00)), _mm_cvtsi32_si128(int(p10))), zero);
    const __m128i right = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(p01)), _mm_cvtsi32_si128(int(p11))), zero);
    const __m128i stepX = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(right, left), _mm_set1_epi16(short(wx))), 8);
    const __m128i rows = _mm_and_si128(_mm_add_epi16(left, stepX), low);  // top | bottom
    const __m128i below = _mm_unpackhi_epi64(rows, rows);
    const __m128i stepY = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(below, rows), _mm_set1_epi16(short(wy))), 8);
    const __m128i result = _mm_and_si128(_mm_add_epi16(rows, stepY), low);
    return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(result, result)));
}

template <int DstBytes>
inline void writePixel(std::uint8_t* p, std::uint32_t value, bool last)
{
    if (DstBytes == 4 || !last) {
        std::memcpy(p, &value, 4);  // a 3-byte pixel's fourth byte is overwritten by the next pixel
    } else {
        std::memcpy(p, &value, 3);
    }
}

// Draws `count` pixels from `dst`, the position stepping by xStep and yStep in the given directions
// (Held: the column, or the row, and its weight are those of the first position).
template <int SrcBytes, int DstBytes, Step XMove, Step YMove, bool Simd>
void BilinearSpan(std::uint8_t* dst, std::uint32_t x, std::uint32_t y, std::uint32_t xStep, std::uint32_t yStep,
                  const SourceRows& src, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i, dst += DstBytes) {
        const Neighbourhood<SrcBytes> n(src, x, y);
        const std::uint32_t value = Simd ? blendSse2(n.p00, n.p01, n.p10, n.p11, n.wx, n.wy)
                                         : blendPlain(n.p00, n.p01, n.p10, n.p11, n.wx, n.wy);
        writePixel<DstBytes>(dst, value, i + 1 == count);
        if constexpr (XMove == Rising) x += xStep;
        if constexpr (XMove == Falling) x -= xStep;
        if constexpr (YMove == Rising) y += yStep;
        if constexpr (YMove == Falling) y -= yStep;
    }
}

}  // namespace pixelmap::affine
