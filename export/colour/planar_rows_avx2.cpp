// AVX2 form of the RGB24 row kernel (with the SSE2 coefficients): 32 pixels a step, their blue, green
// and red bytes interleaved by byte shuffles, so a step writes exactly its 96 bytes.
#include "export/colour/planar_rows.h"

#include <immintrin.h>

#include <array>

namespace encodrix::rows {
namespace {

// The byte shuffle that puts channel `channel` of 16 pixels into output bytes [16 * part, 16 * part + 16)
// of their 48 B G R bytes; -128 (zero) where another channel goes.
constexpr std::array<std::int8_t, 16> shuffleFor(int part, int channel)
{
    std::array<std::int8_t, 16> mask{};
    for (int i = 0; i < 16; ++i) {
        const int k = 16 * part + i;
        mask[std::size_t(i)] = k % 3 == channel ? std::int8_t(k / 3) : std::int8_t(-128);
    }
    return mask;
}

constexpr std::array<std::array<std::array<std::int8_t, 16>, 3>, 3> kShuffles = [] {
    std::array<std::array<std::array<std::int8_t, 16>, 3>, 3> all{};
    for (int part = 0; part < 3; ++part)
        for (int channel = 0; channel < 3; ++channel) all[std::size_t(part)][std::size_t(channel)] = shuffleFor(part, channel);
    return all;
}();

// The same 16-byte shuffle in both 128-bit lanes.
__attribute__((target("avx2"))) inline __m256i load(const std::array<std::int8_t, 16>& mask)
{
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask.data())));
}

// Blue, green or red in 16-bit lanes of 16 pixels: (luma + chroma terms) >> 6, for one group.
struct Group {
    __m256i b, g, r;
};

__attribute__((target("avx2"))) inline Group convertGroup(const std::uint8_t* y, const std::uint8_t* u,
                                                          const std::uint8_t* v)
{
    const __m256i luma16 = _mm256_set1_epi16(16), chroma128 = _mm256_set1_epi16(128);
    const __m256i yw = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y)));
    const __m128i u8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u));
    const __m128i v8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v));
    const __m256i cb = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(u8, u8)), chroma128);
    const __m256i cr = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(v8, v8)), chroma128);
    const __m256i luma = _mm256_mullo_epi16(_mm256_sub_epi16(yw, luma16), _mm256_set1_epi16(74));
    const __m256i blue = _mm256_adds_epi16(luma, _mm256_mullo_epi16(cb, _mm256_set1_epi16(129)));
    const __m256i green = _mm256_subs_epi16(luma, _mm256_adds_epi16(_mm256_mullo_epi16(cb, _mm256_set1_epi16(25)),
                                                                    _mm256_mullo_epi16(cr, _mm256_set1_epi16(52))));
    const __m256i red = _mm256_adds_epi16(luma, _mm256_mullo_epi16(cr, _mm256_set1_epi16(102)));
    return {_mm256_srai_epi16(blue, 6), _mm256_srai_epi16(green, 6), _mm256_srai_epi16(red, 6)};
}

// The bytes of two groups: the first group's 16 in the low lane, the second's in the high lane.
__attribute__((target("avx2"))) inline __m256i toBytes(__m256i first, __m256i second)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
}

}  // namespace

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

__attribute__((target("avx2"))) void Rgb24RowAvx2(std::uint8_t* dst, const std::uint8_t* y, const ChromaRow& chroma,
                                                  int width)
{
    int x = 0;
    // Two groups of 16 pixels a step; each 128-bit lane interleaves one group into its 48 bytes.
    for (; chroma.count > 0 && x + 32 <= width && x / 2 + 16 <= chroma.count; x += 32) {
        _mm_prefetch(reinterpret_cast<const char*>(y + x + 64), _MM_HINT_NTA);
        const Group first = convertGroup(y + x, chroma.u + x / 2, chroma.v + x / 2);
        const Group second = convertGroup(y + x + 16, chroma.u + x / 2 + 8, chroma.v + x / 2 + 8);
        const __m256i b = toBytes(first.b, second.b);
        const __m256i g = toBytes(first.g, second.g);
        const __m256i r = toBytes(first.r, second.r);
        std::uint8_t* out = dst + 3 * x;
        for (std::size_t part = 0; part < 3; ++part) {
            const auto& masks = kShuffles[part];
            const __m256i bytes =
                _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(b, load(masks[0])), _mm256_shuffle_epi8(g, load(masks[1]))),
                                _mm256_shuffle_epi8(r, load(masks[2])));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * part), _mm256_castsi256_si128(bytes));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48 + 16 * part), _mm256_extracti128_si256(bytes, 1));
        }
    }
    Rgb24RowPortable(dst, y, chroma, x, width);
}

}  // namespace encodrix::rows
