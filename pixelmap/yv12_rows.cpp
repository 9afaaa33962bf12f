// The SSE2 forms of the YV12 row converters, the plain ones, and the choice of the fastest form.
#include "pixelmap/yv12_rows.h"

#include "pixelmap/map_types.h"
#include "pixelmap/yv12_row_walk.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace pixelmap {
namespace {

using namespace yv12;

// --- SSE2 kernels -----------------------------------------------------------------------------------

// Four RGB24 pixels (12 bytes, read as 16) spread to 32-bit lanes; the top byte of each lane is
// the next pixel's first byte and is ignored.
inline __m128i loadRgb24x4(const std::uint8_t* p)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i a = _mm_unpacklo_epi32(x, _mm_srli_si128(x, 3));
    const __m128i b = _mm_unpacklo_epi32(_mm_srli_si128(x, 6), _mm_srli_si128(x, 9));
    return _mm_unpacklo_epi64(a, b);
}

template <int Bytes>
inline __m128i loadRgbx4(const std::uint8_t* p)
{
    if constexpr (Bytes == 3)
        return loadRgb24x4(p);
    else
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Eight pixels in two registers of 32-bit lanes, split into blue, green and red 16-bit lanes.
struct Channels {
    __m128i b, g, r;
};

inline Channels splitChannels(__m128i p0, __m128i p1)
{
    const __m128i byte = _mm_set1_epi32(0xFF);
    const auto channel = [&](int shift) {
        const __m128i c0 = _mm_and_si128(_mm_srli_epi32(p0, shift), byte);
        const __m128i c1 = _mm_and_si128(_mm_srli_epi32(p1, shift), byte);
        return _mm_packs_epi32(c0, c1);
    };
    return {channel(0), channel(8), channel(16)};
}

// (66 R + 129 G + 25 B + 4096) >> 8 in 16-bit lanes: the sum stays below 65536, so it is exact.
inline __m128i luma8(const Channels& c)
{
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(c.r, _mm_set1_epi16(66)), _mm_mullo_epi16(c.g, _mm_set1_epi16(129)));
    sum = _mm_add_epi16(sum, _mm_mullo_epi16(c.b, _mm_set1_epi16(25)));
    sum = _mm_add_epi16(sum, _mm_set1_epi16(4096));
    return _mm_srli_epi16(sum, 8);
}

// Sums of horizontal neighbours: 16-bit lanes (a0, a1, a2, ...) to 32-bit lanes (a0 + a1, ...).
inline __m128i pairSums(__m128i v)
{
    return _mm_add_epi32(_mm_and_si128(v, _mm_set1_epi32(0xFFFF)), _mm_srli_epi32(v, 16));
}

// ((c1 * first + c2 * second + c3 * third) >> 10) + 128 on 32-bit lanes of sums below 1024.
inline __m128i chroma4(__m128i first, __m128i second, __m128i third, short c1, short c2, short c3)
{
    const __m128i interleaved = _mm_or_si128(first, _mm_slli_epi32(second, 16));
    __m128i sum = _mm_madd_epi16(interleaved, _mm_setr_epi16(c1, c2, c1, c2, c1, c2, c1, c2));
    sum = _mm_add_epi32(sum, _mm_madd_epi16(third, _mm_setr_epi16(c3, 0, c3, 0, c3, 0, c3, 0)));
    return _mm_add_epi32(_mm_srai_epi32(sum, 10), _mm_set1_epi32(128));
}

inline void store4(std::uint8_t* p, __m128i lanes32)
{
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(lanes32, lanes32), lanes32);
    const int word = _mm_cvtsi128_si32(bytes);
    std::memcpy(p, &word, 4);
}

// Eight pixels of two rows per step.
template <int Bytes>
void rgbPairSse2(std::uint8_t* y0, std::uint8_t* y1, std::uint8_t* u, std::uint8_t* v, const std::uint8_t* s0,
                 const std::uint8_t* s1, std::uint32_t width)
{
    for (std::uint32_t x = 0; x < width; x += 8) {
        const Channels top = splitChannels(loadRgbx4<Bytes>(s0 + x * Bytes), loadRgbx4<Bytes>(s0 + (x + 4) * Bytes));
        const Channels bottom =
            splitChannels(loadRgbx4<Bytes>(s1 + x * Bytes), loadRgbx4<Bytes>(s1 + (x + 4) * Bytes));
        const __m128i luma0 = luma8(top), luma1 = luma8(bottom);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(y0 + x), _mm_packus_epi16(luma0, luma0));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(y1 + x), _mm_packus_epi16(luma1, luma1));
        const __m128i sumB = pairSums(_mm_add_epi16(top.b, bottom.b));
        const __m128i sumG = pairSums(_mm_add_epi16(top.g, bottom.g));
        const __m128i sumR = pairSums(_mm_add_epi16(top.r, bottom.r));
        store4(u + x / 2, chroma4(sumB, sumG, sumR, 112, -74, -38));
        store4(v + x / 2, chroma4(sumR, sumG, sumB, 112, -94, -18));
    }
}

// Sixteen pixels of two rows per step.
template <int YOffset, int UOffset>
void packedPairSse2(std::uint8_t* y0, std::uint8_t* y1, std::uint8_t* u, std::uint8_t* v, const std::uint8_t* s0,
                    const std::uint8_t* s1, std::uint32_t width)
{
    const __m128i low = _mm_set1_epi16(0xFF);
    const auto lowBytes = [&](__m128i a) { return _mm_and_si128(a, low); };
    const auto highBytes = [&](__m128i a) { return _mm_srli_epi16(a, 8); };
    const auto pick = [&](__m128i a, int offset) { return offset == 0 ? lowBytes(a) : highBytes(a); };
    for (std::uint32_t x = 0; x < width; x += 16) {
        const auto* p0 = reinterpret_cast<const __m128i*>(s0 + 2 * x);
        const auto* p1 = reinterpret_cast<const __m128i*>(s1 + 2 * x);
        const __m128i a0 = _mm_loadu_si128(p0), a1 = _mm_loadu_si128(p0 + 1);
        const __m128i b0 = _mm_loadu_si128(p1), b1 = _mm_loadu_si128(p1 + 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y0 + x), _mm_packus_epi16(pick(a0, YOffset), pick(a1, YOffset)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y1 + x), _mm_packus_epi16(pick(b0, YOffset), pick(b1, YOffset)));
        const __m128i uv = _mm_packus_epi16(pick(a0, UOffset), pick(a1, UOffset));  // U, V, U, V, ...
        const __m128i us = lowBytes(uv), vs = highBytes(uv);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x / 2), _mm_packus_epi16(us, us));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(v + x / 2), _mm_packus_epi16(vs, vs));
    }
}

// The plain and the SSE2 form of each converter.
template <PairFn Simd, PairFn Reference, LumaFn Luma, std::uint32_t SrcBytes, std::uint32_t Group,
          std::uint32_t OverreadPixels>
struct Forms {
    static constexpr RowsToYV12Fn simd = ConvertRows<Simd, Reference, Luma, SrcBytes, Group, OverreadPixels>;
    static constexpr RowsToYV12Fn plain = ConvertRows<Reference, Reference, Luma, SrcBytes, Group, OverreadPixels>;
};

// RGB24 groups read 16 bytes for 12: the last four bytes must lie in the row.
using Rgb24 = Forms<rgbPairSse2<3>, RgbPairReference<3>, RgbLumaReference<3>, 3, 8, 2>;
using Rgb32 = Forms<rgbPairSse2<4>, RgbPairReference<4>, RgbLumaReference<4>, 4, 8, 0>;
using Uyvy = Forms<packedPairSse2<1, 0>, PackedPairReference<1, 0>, PackedLumaReference<1>, 2, 16, 0>;
using Yuy2 = Forms<packedPairSse2<0, 1>, PackedPairReference<0, 1>, PackedLumaReference<0>, 2, 16, 0>;

}  // namespace

#define PIXELMAP_CONVERTER_PARAMETERS                                                                        \
    std::uint8_t *dstY, std::uint8_t *dstU, std::uint8_t *dstV, const std::uint8_t *src, std::uint32_t rows,  \
        std::uint32_t srcWidth, std::uint32_t dstWidth, std::uint32_t dstPitch, std::ptrdiff_t srcPitch
#define PIXELMAP_CONVERTER_ARGUMENTS dstY, dstU, dstV, src, rows, srcWidth, dstWidth, dstPitch, srcPitch
#define PIXELMAP_DEFINE_CONVERTER(name, form) \
    void name(PIXELMAP_CONVERTER_PARAMETERS) { form(PIXELMAP_CONVERTER_ARGUMENTS); }

// A layout's plain form in `reference` and its SSE2 form in `sse2`.
#define PIXELMAP_DEFINE_FORMS(name, forms)                    \
    namespace reference {                                     \
    PIXELMAP_DEFINE_CONVERTER(name, forms::plain)             \
    }                                                         \
    namespace sse2 {                                          \
    PIXELMAP_DEFINE_CONVERTER(name, forms::simd)              \
    }
PIXELMAP_DEFINE_FORMS(Rgb24RowsToYV12, Rgb24)
PIXELMAP_DEFINE_FORMS(Rgb32RowsToYV12, Rgb32)
PIXELMAP_DEFINE_FORMS(UyvyRowsToYV12, Uyvy)
PIXELMAP_DEFINE_FORMS(Yuy2RowsToYV12, Yuy2)
#undef PIXELMAP_DEFINE_FORMS

bool ProcessorHasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// The RGB converters take their AVX2 form where the processor has it.
#define PIXELMAP_DEFINE_FASTEST(name)                                                    \
    void name(PIXELMAP_CONVERTER_PARAMETERS)                                             \
    {                                                                                    \
        static const RowsToYV12Fn form = ProcessorHasAvx2() ? avx2::name : sse2::name;   \
        form(PIXELMAP_CONVERTER_ARGUMENTS);                                              \
    }
PIXELMAP_RGB_YV12_CONVERTERS(PIXELMAP_DEFINE_FASTEST)
PIXELMAP_DEFINE_CONVERTER(UyvyRowsToYV12, sse2::UyvyRowsToYV12)
PIXELMAP_DEFINE_CONVERTER(Yuy2RowsToYV12, sse2::Yuy2RowsToYV12)
#undef PIXELMAP_DEFINE_FASTEST
#undef PIXELMAP_DEFINE_CONVERTER
#undef PIXELMAP_CONVERTER_ARGUMENTS
#undef PIXELMAP_CONVERTER_PARAMETERS

RowsToYV12Fn Yv12ConverterForLayout(std::uint32_t layout)
{
    switch (layout) {
    case MapLayoutRgb24: return Rgb24RowsToYV12;
    case MapLayoutRgb32: return Rgb32RowsToYV12;
    case MapLayoutUyvy: return UyvyRowsToYV12;
    case MapLayoutYuy2:
    case MapLayout16Bit: return Yuy2RowsToYV12;
    default: return nullptr;
    }
}

}  // namespace pixelmap
