// AVX2 form of the RGB24 row kernel (with the SSE2 coefficients): 16 pixels a step, their blue, green
// and red bytes interleaved by byte shuffles, so a step writes exactly its 48 bytes.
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

__attribute__((target("avx2"))) inline __m128i load(const std::array<std::int8_t, 16>& mask)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask.data()));
}

// 16 bytes of one channel from its 16-bit lanes (in pixel order).
__attribute__((target("avx2"))) inline __m128i toBytes(__m256i lanes)
{
    return _mm_packus_epi16(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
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
    const __m256i luma16 = _mm256_set1_epi16(16), chroma128 = _mm256_set1_epi16(128);
    const __m256i k74 = _mm256_set1_epi16(74), k129 = _mm256_set1_epi16(129), k25 = _mm256_set1_epi16(25),
                  k52 = _mm256_set1_epi16(52), k102 = _mm256_set1_epi16(102);
    for (; chroma.count > 0 && x + 16 <= width && x / 2 + 8 <= chroma.count; x += 16) {
        _mm_prefetch(reinterpret_cast<const char*>(y + x + 64), _MM_HINT_NTA);
        const __m256i yw = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x)));
        const __m128i u8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(chroma.u + x / 2));
        const __m128i v8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(chroma.v + x / 2));
        const __m256i u = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(u8, u8)), chroma128);
        const __m256i v = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(v8, v8)), chroma128);
        const __m256i luma = _mm256_mullo_epi16(_mm256_sub_epi16(yw, luma16), k74);
        const __m128i b = toBytes(_mm256_srai_epi16(_mm256_adds_epi16(luma, _mm256_mullo_epi16(u, k129)), 6));
        const __m128i g = toBytes(_mm256_srai_epi16(
            _mm256_subs_epi16(luma, _mm256_adds_epi16(_mm256_mullo_epi16(u, k25), _mm256_mullo_epi16(v, k52))), 6));
        const __m128i r = toBytes(_mm256_srai_epi16(_mm256_adds_epi16(luma, _mm256_mullo_epi16(v, k102)), 6));
        auto* out = reinterpret_cast<__m128i*>(dst + 3 * x);
        for (std::size_t part = 0; part < 3; ++part) {
            const auto& masks = kShuffles[part];
            const __m128i bytes = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, load(masks[0])), _mm_shuffle_epi8(g, load(masks[1]))),
                                               _mm_shuffle_epi8(r, load(masks[2])));
            _mm_storeu_si128(out + part, bytes);
        }
    }
    Rgb24RowPortable(dst, y, chroma, x, width);
}

}  // namespace encodrix::rows
