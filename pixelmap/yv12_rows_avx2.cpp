// The AVX2 forms of the RGB to YV12 row converters: sixteen pixels of two rows per step. Only these
// functions are compiled for AVX2; callers check ProcessorHasAvx2() first.
#include "pixelmap/yv12_row_walk.h"

#include <immintrin.h>

#include <array>

#define PIXELMAP_AVX2 __attribute__((target("avx2")))

namespace pixelmap {
namespace {

using namespace yv12;

// Eight pixels, four in each 128-bit lane. An RGB24 group of eight is 24 bytes: the low lane takes
// bytes 0-15 and the high lane bytes 8-23, so nothing past the group is read.
template <int Bytes>
PIXELMAP_AVX2 inline __m256i loadPixels8(const std::uint8_t* p)
{
    if constexpr (Bytes == 4) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    } else {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    }
}

// Byte shuffles of the two lanes of loadPixels8 (-1 clears the byte): an RGB24 high lane holds its
// four pixels from byte 4 on.
template <int Bytes>
struct Shuffles {
    static constexpr int kHighLaneStart = Bytes == 3 ? 4 : 0;
    static constexpr std::array<std::int8_t, 32> Build(auto&& laneBytes)
    {
        std::array<std::int8_t, 32> table{};
        for (int lane = 0; lane < 2; ++lane) {
            const std::array<int, 16> bytes = laneBytes(lane ? kHighLaneStart : 0);
            for (int i = 0; i < 16; ++i) table[16 * lane + i] = std::int8_t(bytes[i]);
        }
        return table;
    }
    // Each pixel as (B, G, R, G), for luma weights that fit signed bytes.
    alignas(32) static constexpr std::array<std::int8_t, 32> luma = Build([](int s) {
        std::array<int, 16> b{};
        for (int i = 0; i < 4; ++i) {
            const int p = s + Bytes * i;
            b[4 * i] = p, b[4 * i + 1] = p + 1, b[4 * i + 2] = p + 2, b[4 * i + 3] = p + 1;
        }
        return b;
    });
    // Each channel of a pixel pair side by side: (B0, B1, G0, G1, R0, R1, 0, 0) for pixels 0, 1 and 2, 3.
    alignas(32) static constexpr std::array<std::int8_t, 32> chroma = Build([](int s) {
        std::array<int, 16> b{};
        for (int pair = 0; pair < 2; ++pair) {
            const int p = s + 2 * Bytes * pair;
            for (int c = 0; c < 3; ++c) b[8 * pair + 2 * c] = p + c, b[8 * pair + 2 * c + 1] = p + Bytes + c;
            b[8 * pair + 6] = b[8 * pair + 7] = -1;
        }
        return b;
    });
};

template <const std::array<std::int8_t, 32>& Table>
PIXELMAP_AVX2 inline __m256i shuffleBytes(__m256i pixels)
{
    return _mm256_shuffle_epi8(pixels, _mm256_load_si256(reinterpret_cast<const __m256i*>(Table.data())));
}

// Luma of sixteen pixels in 16-bit lanes, lane-interleaved: pixels 0-3, 8-11 | 4-7, 12-15.
// 66 R + 129 G + 25 B is taken as (25 B + 100 G) + (66 R + 29 G), so that each weight fits a signed
// byte and each pair stays below 32768; the sum reaches 56100 and is read unsigned. The 4096 of the
// formula is left out: (sum + 4096) >> 8 is (sum >> 8) + 16, added later on the bytes.
template <int Bytes>
PIXELMAP_AVX2 inline __m256i luma16(__m256i first, __m256i second)
{
    const __m256i weights = _mm256_set1_epi32(0x1D426419);  // bytes 25, 100, 66, 29
    const __m256i a = _mm256_maddubs_epi16(shuffleBytes<Shuffles<Bytes>::luma>(first), weights);
    const __m256i b = _mm256_maddubs_epi16(shuffleBytes<Shuffles<Bytes>::luma>(second), weights);
    return _mm256_srli_epi16(_mm256_hadd_epi16(a, b), 8);
}

// Channel sums of the four 2 x 2 blocks of eight pixels of two rows: (B, G, R, 0) per block.
template <int Bytes>
PIXELMAP_AVX2 inline __m256i blockSums(__m256i top, __m256i bottom)
{
    const __m256i ones = _mm256_set1_epi8(1);
    return _mm256_add_epi16(_mm256_maddubs_epi16(shuffleBytes<Shuffles<Bytes>::chroma>(top), ones),
                            _mm256_maddubs_epi16(shuffleBytes<Shuffles<Bytes>::chroma>(bottom), ones));
}

// Two 16-bit weights in each 32-bit lane, for _mm256_madd_epi16.
constexpr std::int32_t weightPair(std::int16_t low, std::int16_t high)
{
    return std::int32_t(std::uint32_t(std::uint16_t(high)) << 16 | std::uint16_t(low));
}

// ((B, G) . (wB, wG) + (R, 0) . (wR, 0)) >> 10 of eight blocks in 32-bit lanes.
template <std::int16_t WB, std::int16_t WG, std::int16_t WR>
PIXELMAP_AVX2 inline __m256i weighBlocks(__m256i blueGreen, __m256i red)
{
    const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(blueGreen, _mm256_set1_epi32(weightPair(WB, WG))),
                                         _mm256_madd_epi16(red, _mm256_set1_epi32(weightPair(WR, 0))));
    return _mm256_srai_epi32(sum, 10);
}

// U and V, before the 128 offset, of the eight blocks of two blockSums, in 16-bit lanes:
// U 0, 1, 4, 5, V 0, 1, 4, 5 | U 2, 3, 6, 7, V 2, 3, 6, 7.
PIXELMAP_AVX2 inline __m256i chroma8(__m256i sums0, __m256i sums1)
{
    // The (B, G) and the (R, 0) halves of the blocks, each in a register of its own.
    const __m256 first = _mm256_castsi256_ps(sums0), second = _mm256_castsi256_ps(sums1);
    const __m256i blueGreen = _mm256_castps_si256(_mm256_shuffle_ps(first, second, 0x88));
    const __m256i red = _mm256_castps_si256(_mm256_shuffle_ps(first, second, 0xDD));
    return _mm256_packs_epi32(weighBlocks<112, -74, -38>(blueGreen, red), weighBlocks<-18, -94, 112>(blueGreen, red));
}

// How far ahead of the pixels being converted the source rows are fetched, in bytes.
constexpr std::uint32_t kPrefetchAhead = 2048;

template <int Bytes>
PIXELMAP_AVX2 void rgbPairAvx2(std::uint8_t* y0, std::uint8_t* y1, std::uint8_t* u, std::uint8_t* v,
                               const std::uint8_t* s0, const std::uint8_t* s1, std::uint32_t width)
{
    // The dword order that undoes the lane interleaving of the packs.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (std::uint32_t x = 0; x < width; x += 16) {
        // Six streams (two rows in, four planes out) are more than the hardware prefetcher follows
        // well on large pictures: the source rows are fetched ahead. A prefetch never faults.
        _mm_prefetch(reinterpret_cast<const char*>(s0 + x * Bytes + kPrefetchAhead), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(s1 + x * Bytes + kPrefetchAhead), _MM_HINT_T0);
        const __m256i top0 = loadPixels8<Bytes>(s0 + x * Bytes), top1 = loadPixels8<Bytes>(s0 + (x + 8) * Bytes);
        const __m256i bottom0 = loadPixels8<Bytes>(s1 + x * Bytes), bottom1 = loadPixels8<Bytes>(s1 + (x + 8) * Bytes);

        // Top row pixels 0-3, 8-11, bottom 0-3, 8-11 | top 4-7, 12-15, bottom 4-7, 12-15.
        __m256i luma = _mm256_packus_epi16(luma16<Bytes>(top0, top1), luma16<Bytes>(bottom0, bottom1));
        luma = _mm256_add_epi8(_mm256_permutevar8x32_epi32(luma, order), _mm256_set1_epi8(16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y0 + x), _mm256_castsi256_si128(luma));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y1 + x), _mm256_extracti128_si256(luma, 1));

        __m256i chroma = chroma8(blockSums<Bytes>(top0, bottom0), blockSums<Bytes>(top1, bottom1));
        chroma = _mm256_add_epi16(_mm256_permutevar8x32_epi32(chroma, order), _mm256_set1_epi16(128));
        chroma = _mm256_packus_epi16(chroma, chroma);  // U 0-7 twice | V 0-7 twice
        _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x / 2), _mm256_castsi256_si128(chroma));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(v + x / 2), _mm256_extracti128_si256(chroma, 1));
    }
}

}  // namespace

namespace avx2 {

void Rgb24RowsToYV12(std::uint8_t* dstY, std::uint8_t* dstU, std::uint8_t* dstV, const std::uint8_t* src,
                     std::uint32_t rows, std::uint32_t srcWidth, std::uint32_t dstWidth, std::uint32_t dstPitch,
                     std::ptrdiff_t srcPitch)
{
    ConvertRows<rgbPairAvx2<3>, RgbPairReference<3>, RgbLumaReference<3>, 3, 16, 0>(
        dstY, dstU, dstV, src, rows, srcWidth, dstWidth, dstPitch, srcPitch);
}

void Rgb32RowsToYV12(std::uint8_t* dstY, std::uint8_t* dstU, std::uint8_t* dstV, const std::uint8_t* src,
                     std::uint32_t rows, std::uint32_t srcWidth, std::uint32_t dstWidth, std::uint32_t dstPitch,
                     std::ptrdiff_t srcPitch)
{
    ConvertRows<rgbPairAvx2<4>, RgbPairReference<4>, RgbLumaReference<4>, 4, 16, 0>(
        dstY, dstU, dstV, src, rows, srcWidth, dstWidth, dstPitch, srcPitch);
}

}  // namespace avx2
}  // namespace pixelmap
