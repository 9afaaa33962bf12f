#include "pixelmap/color_mix.h"

#include <emmintrin.h>

#include <cstring>

namespace pixelmap {
namespace {

inline std::uint8_t blend(int base, int overlay, int weight)
{
    const int difference = (overlay - base) * weight;
    return static_cast<std::uint8_t>(base + (difference >> 8));  // >> floors: an arithmetic shift
}

inline void mixPixel(const MixRow& row, std::uint32_t x)
{
    const std::uint8_t* b = row.base + std::size_t(x) * row.inSize;
    const std::uint8_t* c = row.overlay + std::size_t(x) * row.inSize;
    std::uint8_t* o = row.out + std::size_t(x) * row.outSize;
    const int weight = row.weights ? row.weights[x] : row.weight;
    for (int i = 0; i < 3; ++i) o[i] = blend(b[i], c[i], weight);
    if (row.outSize == 4) o[3] = row.inSize == 4 ? blend(b[3], c[3], weight) : 0xFF;
}

// Two pixels as 16-bit lanes; a 3-byte pixel is read as 4 bytes, its fourth lane unused.
inline __m128i loadTwo(const std::uint8_t* p, int size)
{
    std::uint32_t first, second;
    std::memcpy(&first, p, 4);
    std::memcpy(&second, p + size, 4);
    const __m128i both = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(first)), _mm_cvtsi32_si128(int(second)));
    return _mm_unpacklo_epi8(both, _mm_setzero_si128());
}

}  // namespace

namespace reference {
void MixRow(const pixelmap::MixRow& row, std::uint32_t width)
{
    for (std::uint32_t x = 0; x < width; ++x) mixPixel(row, x);
}
}  // namespace reference

void MixRowSse2(const MixRow& row, std::uint32_t width)
{
    // 3-byte inputs are read 4 bytes at a time, so the last pixel of a row is left to the reference.
    const std::uint32_t simdWidth = (row.inSize == 3 && width > 0 ? width - 1 : width) & ~1u;
    const __m128i fourthOpaque = row.inSize == 3 ? _mm_setr_epi16(0, 0, 0, 0xFF, 0, 0, 0, 0xFF) : _mm_setzero_si128();
    const __m128i keepColour = row.inSize == 3 ? _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0) : _mm_set1_epi16(-1);
    for (std::uint32_t x = 0; x < simdWidth; x += 2) {
        const __m128i b = loadTwo(row.base + std::size_t(x) * row.inSize, row.inSize);
        const __m128i c = loadTwo(row.overlay + std::size_t(x) * row.inSize, row.inSize);
        const int w0 = row.weights ? row.weights[x] : row.weight;
        const int w1 = row.weights ? row.weights[x + 1] : row.weight;
        const __m128i weight = _mm_setr_epi16(short(w0), short(w0), short(w0), short(w0), short(w1), short(w1),
                                              short(w1), short(w1));
        // (c - b) * w keeps its bits 8..15 in 16-bit lanes; added to b they give the blend modulo 256,
        // which is the blend itself, since it lies between b and c.
        const __m128i step = _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(c, b), weight), 8);
        __m128i mixed = _mm_and_si128(_mm_add_epi16(b, step), _mm_set1_epi16(0xFF));
        mixed = _mm_or_si128(_mm_and_si128(mixed, keepColour), fourthOpaque);
        const __m128i bytes = _mm_packus_epi16(mixed, mixed);
        std::uint8_t* o = row.out + std::size_t(x) * row.outSize;
        if (row.outSize == 4) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o), bytes);
        } else {
            std::uint64_t two;
            std::memcpy(&two, &bytes, 8);
            const std::uint64_t packed = (two & 0xFFFFFF) | ((two >> 32) & 0xFFFFFF) << 24;
            std::memcpy(o, &packed, 6);
        }
    }
    for (std::uint32_t x = simdWidth; x < width; ++x) mixPixel(row, x);
}

}  // namespace pixelmap
