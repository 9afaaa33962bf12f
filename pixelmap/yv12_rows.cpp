#include "pixelmap/yv12_rows.h"

#include "pixelmap/map_types.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace pixelmap {
namespace {

// One row pair: luma rows y0 and y1, chroma samples u and v, source rows s0 and s1, `width` pixels
// (even).
using PairFn = void (*)(std::uint8_t* y0, std::uint8_t* y1, std::uint8_t* u, std::uint8_t* v, const std::uint8_t* s0,
                        const std::uint8_t* s1, std::uint32_t width);
// Luma of one row.
using LumaFn = void (*)(std::uint8_t* y, const std::uint8_t* s, std::uint32_t width);

// --- plain references -------------------------------------------------------------------------------

constexpr std::uint8_t rgbLuma(int r, int g, int b)
{
    return static_cast<std::uint8_t>(std::min(255, (66 * r + 129 * g + 25 * b + 4096) >> 8));
}
constexpr std::uint8_t rgbU(int sumR, int sumG, int sumB)
{
    return static_cast<std::uint8_t>(((112 * sumB - 74 * sumG - 38 * sumR) >> 10) + 128);
}
constexpr std::uint8_t rgbV(int sumR, int sumG, int sumB)
{
    return static_cast<std::uint8_t>(((112 * sumR - 94 * sumG - 18 * sumB) >> 10) + 128);
}

template <int Bytes>
void rgbPairReference(std::uint8_t* y0, std::uint8_t* y1, std::uint8_t* u, std::uint8_t* v, const std::uint8_t* s0,
                      const std::uint8_t* s1, std::uint32_t width)
{
    for (std::uint32_t x = 0; x < width; x += 2) {
        int sumR = 0, sumG = 0, sumB = 0;
        for (const std::uint8_t* p : {s0 + x * Bytes, s0 + (x + 1) * Bytes, s1 + x * Bytes, s1 + (x + 1) * Bytes}) {
            sumB += p[0];
            sumG += p[1];
            sumR += p[2];
        }
        y0[x] = rgbLuma(s0[x * Bytes + 2], s0[x * Bytes + 1], s0[x * Bytes]);
        y0[x + 1] = rgbLuma(s0[(x + 1) * Bytes + 2], s0[(x + 1) * Bytes + 1], s0[(x + 1) * Bytes]);
        y1[x] = rgbLuma(s1[x * Bytes + 2], s1[x * Bytes + 1], s1[x * Bytes]);
        y1[x + 1] = rgbLuma(s1[(x + 1) * Bytes + 2], s1[(x + 1) * Bytes + 1], s1[(x + 1) * Bytes]);
        u[x / 2] = rgbU(sumR, sumG, sumB);
        v[x / 2] = rgbV(sumR, sumG, sumB);
    }
}

template <int Bytes>
void rgbLumaReference(std::uint8_t* y, const std::uint8_t* s, std::uint32_t width)
{
    for (std::uint32_t x = 0; x < width; ++x, s += Bytes) y[x] = rgbLuma(s[2], s[1], s[0]);
}

// Packed YUV: every 4 bytes hold two pixels; YOffset is the first luma byte, UOffset the U byte
// (V two bytes later). Chroma comes from the first row of the pair only.
template <int YOffset, int UOffset>
void packedPairReference(std::uint8_t* y0, std::uint8_t* y1, std::uint8_t* u, std::uint8_t* v,
                         const std::uint8_t* s0, const std::uint8_t* s1, std::uint32_t width)
{
    for (std::uint32_t x = 0; x < width; x += 2) {
        const std::uint8_t* p0 = s0 + 2 * x;
        const std::uint8_t* p1 = s1 + 2 * x;
        y0[x] = p0[YOffset];
        y0[x + 1] = p0[YOffset + 2];
        y1[x] = p1[YOffset];
        y1[x + 1] = p1[YOffset + 2];
        u[x / 2] = p0[UOffset];
        v[x / 2] = p0[UOffset + 2];
    }
}

template <int YOffset>
void packedLumaReference(std::uint8_t* y, const std::uint8_t* s, std::uint32_t width)
{
    for (std::uint32_t x = 0; x < width; x += 2, s += 4) {
        y[x] = s[YOffset];
        y[x + 1] = s[YOffset + 2];
    }
}

// --- SSE2 -------------------------------------------------------------------------------------------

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

// --- the row walk ---------------------------------------------------------------------------------

// Runs the SIMD form over whole groups that it may read and the reference over the rest of each row
// pair; an odd last row gets its luma.
template <PairFn Simd, PairFn Reference, LumaFn Luma, std::uint32_t SrcBytes, std::uint32_t Group,
          std::uint32_t OverreadPixels>
void convertRows(std::uint8_t* dstY, std::uint8_t* dstU, std::uint8_t* dstV, const std::uint8_t* src,
                 std::uint32_t rows, std::uint32_t srcWidth, std::uint32_t dstWidth, std::uint32_t dstPitch,
                 std::ptrdiff_t srcPitch)
{
    const std::uint32_t width = std::min(srcWidth, dstWidth) & ~1u;
    const std::uint32_t readable = srcWidth > OverreadPixels ? srcWidth - OverreadPixels : 0;
    const std::uint32_t simdWidth = Simd == Reference ? 0 : std::min(width, readable) / Group * Group;
    const std::uint32_t rest = width - simdWidth;
    const std::uint32_t chromaPitch = dstPitch / 2;
    for (std::uint32_t pair = 0; pair < rows / 2; ++pair) {
        const std::uint8_t* s0 = src + std::ptrdiff_t(2 * pair) * srcPitch;
        const std::uint8_t* s1 = s0 + srcPitch;
        std::uint8_t* y0 = dstY + std::size_t(2 * pair) * dstPitch;
        std::uint8_t* y1 = y0 + dstPitch;
        std::uint8_t* u = dstU + std::size_t(pair) * chromaPitch;
        std::uint8_t* v = dstV + std::size_t(pair) * chromaPitch;
        if (simdWidth) Simd(y0, y1, u, v, s0, s1, simdWidth);
        if (rest) {
            const std::size_t at = std::size_t(simdWidth) * SrcBytes;
            Reference(y0 + simdWidth, y1 + simdWidth, u + simdWidth / 2, v + simdWidth / 2, s0 + at, s1 + at, rest);
        }
    }
    if (rows % 2) Luma(dstY + std::size_t(rows - 1) * dstPitch, src + std::ptrdiff_t(rows - 1) * srcPitch, width);
}

// The two forms of each converter: the reference alone, and SIMD with the reference for the rest.
template <PairFn Simd, PairFn Reference, LumaFn Luma, std::uint32_t SrcBytes, std::uint32_t Group,
          std::uint32_t OverreadPixels>
struct Converter {
    static constexpr RowsToYV12Fn fast = convertRows<Simd, Reference, Luma, SrcBytes, Group, OverreadPixels>;
    static constexpr RowsToYV12Fn plain = convertRows<Reference, Reference, Luma, SrcBytes, Group, OverreadPixels>;
};

// RGB24 groups read 16 bytes for 12: the last four bytes must lie in the row.
using Rgb24 = Converter<rgbPairSse2<3>, rgbPairReference<3>, rgbLumaReference<3>, 3, 8, 2>;
using Rgb32 = Converter<rgbPairSse2<4>, rgbPairReference<4>, rgbLumaReference<4>, 4, 8, 0>;
using Uyvy = Converter<packedPairSse2<1, 0>, packedPairReference<1, 0>, packedLumaReference<1>, 2, 16, 0>;
using Yuy2 = Converter<packedPairSse2<0, 1>, packedPairReference<0, 1>, packedLumaReference<0>, 2, 16, 0>;

}  // namespace

#define PIXELMAP_DEFINE_CONVERTER(name, traits, form)                                                          \
    void name(std::uint8_t* dstY, std::uint8_t* dstU, std::uint8_t* dstV, const std::uint8_t* src,             \
              std::uint32_t rows, std::uint32_t srcWidth, std::uint32_t dstWidth, std::uint32_t dstPitch,       \
              std::ptrdiff_t srcPitch)                                                                         \
    {                                                                                                          \
        traits::form(dstY, dstU, dstV, src, rows, srcWidth, dstWidth, dstPitch, srcPitch);                     \
    }
PIXELMAP_DEFINE_CONVERTER(Rgb24RowsToYV12, Rgb24, fast)
PIXELMAP_DEFINE_CONVERTER(Rgb32RowsToYV12, Rgb32, fast)
PIXELMAP_DEFINE_CONVERTER(UyvyRowsToYV12, Uyvy, fast)
PIXELMAP_DEFINE_CONVERTER(Yuy2RowsToYV12, Yuy2, fast)
namespace reference {
PIXELMAP_DEFINE_CONVERTER(Rgb24RowsToYV12, Rgb24, plain)
PIXELMAP_DEFINE_CONVERTER(Rgb32RowsToYV12, Rgb32, plain)
PIXELMAP_DEFINE_CONVERTER(UyvyRowsToYV12, Uyvy, plain)
PIXELMAP_DEFINE_CONVERTER(Yuy2RowsToYV12, Yuy2, plain)
}  // namespace reference
#undef PIXELMAP_DEFINE_CONVERTER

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
