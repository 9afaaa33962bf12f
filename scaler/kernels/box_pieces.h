// The pieces of the box kernels: the average of one block of K x N source pixels, K and N fixed, as a colour
// word (byte 0 blue, 1 green, 2 red, 3 the fourth channel). Two forms with one interface: PlainPieces (one
// integer per lane, the definition) and Sse2Pieces (the lanes of SSE2 registers). Lanes are 16-bit: the
// largest sum, 16 x 16 x 255, fits.
//
// Every read stays inside the block. A 24-bit pixel is read as its three bytes (the SSE2 form reads a
// 32-bit word that ends at the pixel's last byte where the word would otherwise reach past the block), so
// the last pixel of an image is never read past.
#pragma once

#include "scaler/kernels/division_plan.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace scaler::kernels {

struct PlainPieces {
    template <DivisionPlan P>
    static constexpr std::uint16_t Divide(std::uint16_t sum)
    {
        const std::uint16_t m = P.halve ? std::uint16_t(sum >> 1) : sum;
        std::uint16_t term = m;
        std::uint16_t total = m;
        for (int i = 0; i < P.gapCount; ++i) {
            term = std::uint16_t(term >> P.gaps[i]);
            total = std::uint16_t(total + term);
        }
        return std::uint16_t(total >> P.endShift);
    }

    template <class Series, int N, int K>
    static std::uint32_t Average(const std::uint8_t* block, std::ptrdiff_t pitch)
    {
        if constexpr (K == 0) {
            return 0;
        } else {
            std::uint16_t sum[4] = {};
            for (int r = 0; r < N; ++r, block += pitch)
                for (int j = 0; j < K; ++j)
                    for (std::uint32_t c = 0; c < Series::kSrcBytes; ++c)
                        sum[c] = std::uint16_t(sum[c] + block[j * Series::kSrcBytes + c]);
            std::uint32_t word = 0;
            for (int c = 0; c < 4; ++c) {
                const std::uint16_t average = Divide<Series::template kPlan<N, K>>(sum[c]);
                word |= std::uint32_t(average > 255 ? 255 : average) << (8 * c);
            }
            return Series::Finish(word);
        }
    }
};

#if defined(__SSE2__)

struct Sse2Pieces {
    // Lanes 0..3 of the low half; the high half holds a second set of sums until it is folded in.
    template <DivisionPlan P>
    static __m128i Divide(__m128i sum)
    {
        return DivideBy<P>(sum, std::make_index_sequence<std::size_t(P.gapCount)>());
    }

    template <class Series, int N, int K>
    [[gnu::always_inline]] static std::uint32_t Average(const std::uint8_t* block, std::ptrdiff_t pitch)
    {
        if constexpr (K == 0) {
            return 0;
        } else {
            __m128i sum = _mm_setzero_si128();
            for (int r = 0; r < N; ++r, block += pitch) {
                _mm_prefetch(reinterpret_cast<const char*>(block) + kPrefetchAhead, _MM_HINT_T0);
                if constexpr (Series::kSrcBytes == 4)
                    sum = _mm_add_epi16(sum, RowSum32<K>(block));
                else
                    sum = _mm_add_epi16(sum, RowSum24<K>(block));
            }
            sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
            const __m128i average = Divide<Series::template kPlan<N, K>>(sum);
            return Series::Finish(std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(average, average))));
        }
    }

private:
    // The rows of a destination row's blocks are walked side by side; each is fetched this far ahead of the
    // block being summed.
    static constexpr std::ptrdiff_t kPrefetchAhead = 1024;

    template <DivisionPlan P, std::size_t... I>
    static __m128i DivideBy(__m128i sum, std::index_sequence<I...>)
    {
        __m128i m = sum;
        if constexpr (P.halve) m = _mm_srli_epi16(sum, 1);
        [[maybe_unused]] __m128i term = m;
        __m128i total = m;
        ((term = _mm_srli_epi16(term, P.gaps[I]), total = _mm_add_epi16(total, term)), ...);
        return _mm_srli_epi16(total, P.endShift);
    }

    static __m128i Word(const std::uint8_t* p)
    {
        std::int32_t word;
        std::memcpy(&word, p, 4);
        return _mm_cvtsi32_si128(word);
    }
    static __m128i Widen(__m128i bytes) { return _mm_unpacklo_epi8(bytes, _mm_setzero_si128()); }

    // One block row of 32-bit pixels: four pixels per 16-byte load, folded into two pixels' lanes.
    template <int K>
    static __m128i RowSum32(const std::uint8_t* p)
    {
        const __m128i zero = _mm_setzero_si128();
        __m128i sum = zero;
        for (int j = 0; j + 4 <= K; j += 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * j));
            sum = _mm_add_epi16(sum, _mm_add_epi16(_mm_unpacklo_epi8(four, zero), _mm_unpackhi_epi8(four, zero)));
        }
        constexpr int kDone = K & ~3;
        if constexpr (K & 2)
            sum = _mm_add_epi16(sum, Widen(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 4 * kDone))));
        if constexpr (K & 1) sum = _mm_add_epi16(sum, Widen(Word(p + 4 * (K - 1))));
        return sum;
    }

    // One block row of 24-bit pixels, two pixels per register. A pixel's word carries the next pixel's
    // first byte in lane 3, which no series uses; the last pixel's word is read ending at its last byte.
    template <int K>
    static __m128i RowSum24(const std::uint8_t* p)
    {
        __m128i sum = _mm_setzero_si128();
        for (int j = 0; j + 2 < K; j += 2)
            sum = _mm_add_epi16(sum, Widen(_mm_unpacklo_epi32(Word(p + 3 * j), Word(p + 3 * j + 3))));
        const std::uint8_t* last = p + 3 * (K - 1);
        __m128i tail;
        if constexpr (K == 1) {
            std::uint16_t blueGreen;
            std::memcpy(&blueGreen, last, 2);
            tail = _mm_cvtsi32_si128(blueGreen | last[2] << 16);
        } else {
            tail = _mm_srli_epi32(Word(last - 1), 8);
        }
        if constexpr (K % 2 == 0) tail = _mm_unpacklo_epi32(Word(last - 3), tail);
        return _mm_add_epi16(sum, Widen(tail));
    }
};

#else

struct Sse2Pieces : PlainPieces {};

#endif

}  // namespace scaler::kernels
