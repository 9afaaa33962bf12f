// Row work of the 8-bit plane scaler: a plain reference and an SSE2 form with one interface.
// lerp(a, b, w) = a + floor((b - a) * w / 256), w a weight byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scaler {

// dst[j] = row[xOffsets[j]].
inline void GatherPlaneRow(std::uint8_t* dst, const std::uint8_t* row, const std::uint32_t* xOffsets,
                           std::uint32_t count)
{
    // Reads just the one sample at each offset, so a column that sits on the last sample of a row
    // can go through here; the bilinear forms would also read the sample after it.
    for (std::uint32_t j = 0; j < count; ++j) dst[j] = row[xOffsets[j]];
}

// The plain form also finishes the columns that PlaneRowsSimd leaves over after its full blocks,
// so the two must round alike or the values would change character partway along a row.
struct PlaneRowsReference {
    // The shift rounds down for falling values too: from 10 to 9 with w = 1 the step is -1 >> 8 =
    // -1, giving 9. A division by 256 would give a step of 0 and no longer match the SIMD form.
    static int Lerp(int a, int b, int w) { return a + (((b - a) * w) >> 8); }

    // dst[j] = lerp(lerp(row[o], row[o + 1], wx), lerp(row[o + pitch], row[o + pitch + 1], wx), wy) with
    // o = xOffsets[j] and wx = xWeights[j].
    static void Bilinear(std::uint8_t* dst, const std::uint8_t* row, const std::uint32_t* xOffsets,
                         const std::uint8_t* xWeights, std::int32_t pitch, std::uint32_t wy, std::uint32_t count)
    {
        for (std::uint32_t j = 0; j < count; ++j) {
            const std::uint8_t* top = row + xOffsets[j];
            const std::uint8_t* bottom = top + pitch;
            const int wx = xWeights[j];
            dst[j] = std::uint8_t(Lerp(Lerp(top[0], top[1], wx), Lerp(bottom[0], bottom[1], wx), int(wy)));
        }
    }
    // dst[j] = lerp(row[j], row[j + pitch], wy).
    static void Vertical(std::uint8_t* dst, const std::uint8_t* row, std::int32_t pitch, std::uint32_t wy,
                         std::uint32_t count)
    {
        const std::uint8_t* below = row + pitch;
        for (std::uint32_t j = 0; j < count; ++j) dst[j] = std::uint8_t(Lerp(row[j], below[j], int(wy)));
    }
};

#if defined(__SSE2__)

struct PlaneRowsSimd {
    // Eight or sixteen samples at once in 16-bit lanes; see SimdLanes::Lerp for why the result is exact.
    static __m128i Lerp(__m128i a, __m128i b, __m128i w)
    {
        // Falling values wrap and come back: a = 200, b = 100, w = 128 has the product -12800,
        // held as 52736, and a step of 206; 200 + 206 = 406, and the mask leaves 150, which is 200
        // - 50.
        const __m128i step = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(b, a), w), 8);
        return _mm_and_si128(_mm_add_epi16(a, step), _mm_set1_epi16(0xFF));
    }

    static void Bilinear(std::uint8_t* dst, const std::uint8_t* row, const std::uint32_t* xOffsets,
                         const std::uint8_t* xWeights, std::int32_t pitch, std::uint32_t wy, std::uint32_t count)
    {
        const __m128i low = _mm_set1_epi16(0xFF);
        const __m128i vy = _mm_set1_epi16(std::int16_t(wy));
        std::uint32_t j = 0;
        // Full blocks only, so the tables are not read past count and exactly eight bytes are
        // stored per block; with count = 21 two blocks run and five columns remain.
        for (; j + 8 <= count; j += 8) {
            // Each 16-bit lane holds a pair of neighbours: the left sample low, the right one high.
            const __m128i top = GatherPairs(row, xOffsets + j, std::make_index_sequence<8>());
            const __m128i bottom = GatherPairs(row + pitch, xOffsets + j, std::make_index_sequence<8>());
            const __m128i vx = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(xWeights + j)),
                                                 _mm_setzero_si128());
            const __m128i upper = Lerp(_mm_and_si128(top, low), _mm_srli_epi16(top, 8), vx);
            const __m128i lower = Lerp(_mm_and_si128(bottom, low), _mm_srli_epi16(bottom, 8), vx);
            const __m128i out = Lerp(upper, lower, vy);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + j), _mm_packus_epi16(out, out));
        }
        // The offsets count from the start of the row, so row stays where it is while the
        // per-column arrays move on by j.
        PlaneRowsReference::Bilinear(dst + j, row, xOffsets + j, xWeights + j, pitch, wy, count - j);
    }

    static void Vertical(std::uint8_t* dst, const std::uint8_t* row, std::int32_t pitch, std::uint32_t wy,
                         std::uint32_t count)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i vy = _mm_set1_epi16(std::int16_t(wy));
        std::uint32_t j = 0;
        for (; j + 16 <= count; j += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + pitch + j));
            const __m128i lo = Lerp(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), vy);
            const __m128i hi = Lerp(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), vy);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), _mm_packus_epi16(lo, hi));
        }
        // Here the samples are indexed by column, so row has to move on together with dst.
        PlaneRowsReference::Vertical(dst + j, row + j, pitch, wy, count - j);
    }

private:
    template <std::size_t... Lane>
    static __m128i GatherPairs(const std::uint8_t* row, const std::uint32_t* offsets, std::index_sequence<Lane...>)
    {
        // The insert intrinsic needs its lane number as a compile-time constant, hence the index
        // pack instead of a loop.
        __m128i v = _mm_setzero_si128();
        ((v = _mm_insert_epi16(v, Pair(row + offsets[Lane]), Lane)), ...);
        return v;
    }
    static int Pair(const std::uint8_t* p)
    {
        // The copy works at odd addresses, and on little-endian x86 it puts p[0] in the low byte,
        // which the mask and shift in Bilinear rely on.
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
};

#else

// Without SSE2 the name still exists, so code that selects it compiles unchanged and runs the
// reference.
struct PlaneRowsSimd : PlaneRowsReference {};

#endif

}  // namespace scaler
