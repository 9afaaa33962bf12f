// Arithmetic on the four 8-bit channel lanes of a colour word, held as 16-bit values. Two forms with one
// interface: ReferenceLanes (plain integers, the definition) and SimdLanes (the four lanes of one SSE2
// register). The row work of the scaler is written once against this interface and runs with either.
//
// Lerp(a, b, w) = a + floor((b - a) * w / 256) lane by lane, w the lane's weight byte (0..255): the result
// lies between a and b, and w = 255 moves 255/256 of the way, rounded down.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scaler {

struct ReferenceLanes {
    static constexpr bool kSimd = false;
    struct Vec {
        int lane[4];
    };

    // The four bytes of a colour or weight word as lanes.
    static Vec Load(std::uint32_t word)
    {
        return {{int(word & 0xFF), int((word >> 8) & 0xFF), int((word >> 16) & 0xFF), int(word >> 24)}};
    }
    // Lanes clamped to 0..255 and packed into a word.
    static std::uint32_t Store(Vec v)
    {
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = v.lane[i] < 0 ? 0 : v.lane[i] > 255 ? 255 : v.lane[i];
            word |= std::uint32_t(c) << (8 * i);
        }
        return word;
    }
    static Vec Lerp(Vec a, Vec b, Vec w)
    {
        Vec out;
        for (int i = 0; i < 4; ++i) out.lane[i] = a.lane[i] + (((b.lane[i] - a.lane[i]) * w.lane[i]) >> 8);
        return out;
    }
    // (a * b) >> 8 lane by lane: the product of two shares of 255.
    static Vec Share(Vec a, Vec b)
    {
        Vec out;
        for (int i = 0; i < 4; ++i) out.lane[i] = (a.lane[i] * b.lane[i]) >> 8;
        return out;
    }
};

#if defined(__SSE2__)

struct SimdLanes {
    static constexpr bool kSimd = true;
    using Vec = __m128i;  // lanes 0..3 in the low four 16-bit words

    static Vec Load(std::uint32_t word)
    {
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(word)), _mm_setzero_si128());
    }
    static std::uint32_t Store(Vec v) { return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))); }
    // The low 16 bits of (b - a) * w, shifted right logically by 8, are floor((b - a) * w / 256) modulo 256;
    // added to a and kept modulo 256 they give the exact result, which lies in 0..255.
    static Vec Lerp(Vec a, Vec b, Vec w)
    {
        const __m128i step = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(b, a), w), 8);
        return _mm_and_si128(_mm_add_epi16(a, step), _mm_set1_epi16(0xFF));
    }
    static Vec Share(Vec a, Vec b) { return _mm_srli_epi16(_mm_mullo_epi16(a, b), 8); }
};

#else

struct SimdLanes : ReferenceLanes {};

#endif

}  // namespace scaler
