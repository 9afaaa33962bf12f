// The SIMD forms of the runs kernels (box_runs24.h). Each 16-byte lane serves a pair of blocks: one load
// at the pair, shuffled so that each channel's bytes of the first and second pixel of a block stand side
// by side, gives the six pair sums of both blocks in one multiply-add with weights 1; blocks three wide add
// their third pixels' bytes, shuffled into words from a load two bytes on. Row after row adds into the
// same lanes, which are then divided as the pieces divide, packed and stored. Ssse3Runs does four pixels a
// step, Avx2Runs eight. The pixels a step cannot reach without reading past the run go through the pieces.
#pragma once

#include "scaler/kernels/box_runs24.h"

#if defined(__SSE2__)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace scaler::kernels {

namespace runs24 {

// Bytes of a pair of blocks K wide, from a load at the pair: each channel's first and second pixel side by
// side (words 0-2 the first block's channels, 3-5 the second's).
template <int K>
inline constexpr std::int8_t kPairs[16] = {
    0, 3, 1, 4, 2, 5, 3 * K, 3 * K + 3, 3 * K + 1, 3 * K + 4, 3 * K + 2, 3 * K + 5, -1, -1, -1, -1};
// Blocks three wide: the third pixels' bytes as words, from a load two bytes after the pair.
inline constexpr std::int8_t kThirds[16] = {4, -1, 5, -1, 6, -1, 13, -1, 14, -1, 15, -1, -1, -1, -1, -1};
// After packing two lanes of averages: pixels 0 and 1 in bytes 0-5, 2 and 3 in bytes 8-13. They are
// gathered into 3-byte or 4-byte pixels.
inline constexpr std::int8_t kGather3[16] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1};
inline constexpr std::int8_t kGather4[16] = {0, 1, 2, -1, 3, 4, 5, -1, 8, 9, 10, -1, 11, 12, 13, -1};

// How far the loads of a step reach past the blocks it averages: a pair of blocks two wide is 12 bytes,
// its load 16.
template <int K>
inline constexpr std::uint32_t kOverrun = K == 2 ? 4 : 0;

// The rows of a run are walked side by side; each is fetched this far ahead of the step.
inline constexpr std::ptrdiff_t kPrefetchAhead = 2048;

// Whether a step of `step` pixels from pixel i reads only bytes of a run of `count` blocks.
template <int K>
constexpr bool StepFits(std::uint32_t i, std::uint32_t step, std::uint32_t count)
{
    return i + step <= count && (i + step) * 3 * K + kOverrun<K> <= count * 3 * K;
}

// The fourth byte of a pixel as the series writes it (0: the pixel is three bytes).
template <class Series>
constexpr std::uint32_t kAlpha = Series::Finish(0);
template <class Series>
constexpr bool kAlphaIsWholeOrNone = kAlpha<Series> == (Series::kDstBytes == 4 ? 0xFF000000u : 0u);

}  // namespace runs24

struct Ssse3Runs {
    template <class Series, int N, int K>
    [[gnu::target("ssse3")]] static void Average(std::uint8_t* dst, const std::uint8_t* block, std::uint32_t count,
                                                 std::ptrdiff_t pitch)
    {
        static_assert(runs24::kAlphaIsWholeOrNone<Series>);
        constexpr std::uint32_t kStep = 4;
        std::uint32_t i = 0;
        for (; runs24::StepFits<K>(i, kStep, count); i += kStep) {
            const std::uint8_t* pair = block + std::size_t(i) * 3 * K;
            const __m128i averages =
                _mm_packus_epi16(Sse2Pieces::Divide<Series::template kPlan<N, K>>(PairSums<N, K>(pair, pitch)),
                                 Sse2Pieces::Divide<Series::template kPlan<N, K>>(PairSums<N, K>(pair + 6 * K, pitch)));
            Store<Series>(dst + std::size_t(i) * Series::kDstBytes, averages);
        }
        AverageBlocks<Series, Sse2Pieces, N, K>(dst + std::size_t(i) * Series::kDstBytes,
                                                block + std::size_t(i) * 3 * K, count - i, pitch);
    }

private:
    static __m128i Mask(const std::int8_t* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

    // The lane sums of the pair of blocks at `pair`, N rows.
    template <int N, int K>
    [[gnu::target("ssse3"), gnu::always_inline]] static __m128i PairSums(const std::uint8_t* pair, std::ptrdiff_t pitch)
    {
        const __m128i pairs = Mask(runs24::kPairs<K>);
        const __m128i thirds = Mask(runs24::kThirds);
        const __m128i ones = _mm_set1_epi8(1);
        __m128i sum = _mm_setzero_si128();
#pragma GCC unroll 16
        for (int r = 0; r < N; ++r, pair += pitch) {
            _mm_prefetch(reinterpret_cast<const char*>(pair) + runs24::kPrefetchAhead, _MM_HINT_T0);
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair));
            sum = _mm_add_epi16(sum, _mm_maddubs_epi16(_mm_shuffle_epi8(bytes, pairs), ones));
            if constexpr (K == 3) {
                const __m128i later = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair + 2));
                sum = _mm_add_epi16(sum, _mm_shuffle_epi8(later, thirds));
            }
        }
        return sum;
    }

    // Four pixels from the packed averages of two pairs.
    template <class Series>
    [[gnu::target("ssse3"), gnu::always_inline]] static void Store(std::uint8_t* dst, __m128i averages)
    {
        if constexpr (Series::kDstBytes == 4) {
            const __m128i alpha = _mm_set1_epi32(std::int32_t(runs24::kAlpha<Series>));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                             _mm_or_si128(_mm_shuffle_epi8(averages, Mask(runs24::kGather4)), alpha));
        } else {
            const __m128i pixels = _mm_shuffle_epi8(averages, Mask(runs24::kGather3));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), pixels);
            const std::int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(pixels, 8));
            std::memcpy(dst + 8, &last, 4);
        }
    }
};

struct Avx2Runs {
    template <class Series, int N, int K>
    [[gnu::target("avx2")]] static void Average(std::uint8_t* dst, const std::uint8_t* block, std::uint32_t count,
                                                std::ptrdiff_t pitch)
    {
        static_assert(runs24::kAlphaIsWholeOrNone<Series>);
        constexpr std::uint32_t kStep = 8;
        std::uint32_t i = 0;
        for (; runs24::StepFits<K>(i, kStep, count); i += kStep) {
            // Lanes: pairs 0 and 2 in the first register, 1 and 3 in the second, so that packing the two
            // gives pixels 0-3 in the low lane and 4-7 in the high one.
            const std::uint8_t* pair = block + std::size_t(i) * 3 * K;
            const __m256i averages = _mm256_packus_epi16(Divide<Series::template kPlan<N, K>>(PairSums<N, K>(pair, pitch)),
                                                         Divide<Series::template kPlan<N, K>>(PairSums<N, K>(pair + 6 * K, pitch)));
            Store<Series>(dst + std::size_t(i) * Series::kDstBytes, averages);
        }
        AverageBlocks<Series, Sse2Pieces, N, K>(dst + std::size_t(i) * Series::kDstBytes,
                                                block + std::size_t(i) * 3 * K, count - i, pitch);
    }

private:
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i Mask(const std::int8_t* bytes)
    {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
    }

    // The lane sums of the pair of blocks at `pair` (low lane) and of the pair two pairs on (high lane).
    template <int N, int K>
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i PairSums(const std::uint8_t* pair, std::ptrdiff_t pitch)
    {
        const __m256i pairs = Mask(runs24::kPairs<K>);
        const __m256i thirds = Mask(runs24::kThirds);
        const __m256i ones = _mm256_set1_epi8(1);
        constexpr std::ptrdiff_t kLaneApart = 12 * K;
        __m256i sum = _mm256_setzero_si256();
#pragma GCC unroll 16
        for (int r = 0; r < N; ++r, pair += pitch) {
            _mm_prefetch(reinterpret_cast<const char*>(pair) + runs24::kPrefetchAhead, _MM_HINT_T0);
            const __m256i bytes = Load(pair, kLaneApart);
            sum = _mm256_add_epi16(sum, _mm256_maddubs_epi16(_mm256_shuffle_epi8(bytes, pairs), ones));
            if constexpr (K == 3) sum = _mm256_add_epi16(sum, _mm256_shuffle_epi8(Load(pair + 2, kLaneApart), thirds));
        }
        return sum;
    }

    [[gnu::target("avx2"), gnu::always_inline]] static __m256i Load(const std::uint8_t* low, std::ptrdiff_t apart)
    {
        const __m128i lowLane = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low));
        const __m128i highLane = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low + apart));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(lowLane), highLane, 1);
    }

    // As Sse2Pieces::Divide, on all sixteen lanes at once (splitting the register for it costs a fifth of
    // the kernel's time where the source is in cache).
    template <DivisionPlan P>
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i Divide(__m256i sum)
    {
        return DivideBy<P>(sum, std::make_index_sequence<std::size_t(P.gapCount)>());
    }

    template <DivisionPlan P, std::size_t... I>
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i DivideBy(__m256i sum, std::index_sequence<I...>)
    {
        __m256i m = sum;
        if constexpr (P.halve) m = _mm256_srli_epi16(sum, 1);
        [[maybe_unused]] __m256i term = m;
        __m256i total = m;
        ((term = _mm256_srli_epi16(term, P.gaps[I]), total = _mm256_add_epi16(total, term)), ...);
        return _mm256_srli_epi16(total, P.endShift);
    }
    // Eight pixels from the packed averages of four pairs.
    template <class Series>
    [[gnu::target("avx2"), gnu::always_inline]] static void Store(std::uint8_t* dst, __m256i averages)
    {
        if constexpr (Series::kDstBytes == 4) {
            const __m256i alpha = _mm256_set1_epi32(std::int32_t(runs24::kAlpha<Series>));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                                _mm256_or_si256(_mm256_shuffle_epi8(averages, Mask(runs24::kGather4)), alpha));
        } else {
            // Twelve bytes in each lane, joined into 24 by moving whole words.
            const __m256i lanes = _mm256_shuffle_epi8(averages, Mask(runs24::kGather3));
            const __m256i pixels = _mm256_permutevar8x32_epi32(lanes, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(pixels));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16), _mm256_extracti128_si256(pixels, 1));
        }
    }
};

}  // namespace scaler::kernels

#endif
