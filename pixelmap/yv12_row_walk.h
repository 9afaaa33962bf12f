// The plain reference of each YV12 row converter's kernels, and the row walk that drives a kernel
// over row pairs with the reference finishing each row. Shared by the SIMD forms.
#pragma once

#include "pixelmap/yv12_rows.h"

#include <algorithm>

namespace pixelmap::yv12 {

// One row pair: luma rows y0 and y1, chroma samples u and v, source rows s0 and s1, `width` pixels
// (even).
using PairFn = void (*)(std::uint8_t* y0, std::uint8_t* y1, std::uint8_t* u, std::uint8_t* v, const std::uint8_t* s0,
                        const std::uint8_t* s1, std::uint32_t width);
// Luma of one row.
using LumaFn = void (*)(std::uint8_t* y, const std::uint8_t* s, std::uint32_t width);

constexpr std::uint8_t RgbLuma(int r, int g, int b)
{
    return static_cast<std::uint8_t>(std::min(255, (66 * r + 129 * g + 25 * b + 4096) >> 8));
}
constexpr std::uint8_t RgbU(int sumR, int sumG, int sumB)
{
    return static_cast<std::uint8_t>(((112 * sumB - 74 * sumG - 38 * sumR) >> 10) + 128);
}
constexpr std::uint8_t RgbV(int sumR, int sumG, int sumB)
{
    return static_cast<std::uint8_t>(((112 * sumR - 94 * sumG - 18 * sumB) >> 10) + 128);
}

template <int Bytes>
void RgbPairReference(std::uint8_t* y0, std::uint8_t* y1, std::uint8_t* u, std::uint8_t* v, const std::uint8_t* s0,
                      const std::uint8_t* s1, std::uint32_t width)
{
    for (std::uint32_t x = 0; x < width; x += 2) {
        int sumR = 0, sumG = 0, sumB = 0;
        for (const std::uint8_t* p : {s0 + x * Bytes, s0 + (x + 1) * Bytes, s1 + x * Bytes, s1 + (x + 1) * Bytes}) {
            sumB += p[0];
            sumG += p[1];
            sumR += p[2];
        }
        y0[x] = RgbLuma(s0[x * Bytes + 2], s0[x * Bytes + 1], s0[x * Bytes]);
        y0[x + 1] = RgbLuma(s0[(x + 1) * Bytes + 2], s0[(x + 1) * Bytes + 1], s0[(x + 1) * Bytes]);
        y1[x] = RgbLuma(s1[x * Bytes + 2], s1[x * Bytes + 1], s1[x * Bytes]);
        y1[x + 1] = RgbLuma(s1[(x + 1) * Bytes + 2], s1[(x + 1) * Bytes + 1], s1[(x + 1) * Bytes]);
        u[x / 2] = RgbU(sumR, sumG, sumB);
        v[x / 2] = RgbV(sumR, sumG, sumB);
    }
}

template <int Bytes>
void RgbLumaReference(std::uint8_t* y, const std::uint8_t* s, std::uint32_t width)
{
    for (std::uint32_t x = 0; x < width; ++x, s += Bytes) y[x] = RgbLuma(s[2], s[1], s[0]);
}

// Packed YUV: every 4 bytes hold two pixels; YOffset is the first luma byte, UOffset the U byte
// (V two bytes later). Chroma comes from the first row of the pair only.
template <int YOffset, int UOffset>
void PackedPairReference(std::uint8_t* y0, std::uint8_t* y1, std::uint8_t* u, std::uint8_t* v,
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
void PackedLumaReference(std::uint8_t* y, const std::uint8_t* s, std::uint32_t width)
{
    for (std::uint32_t x = 0; x < width; x += 2, s += 4) {
        y[x] = s[YOffset];
        y[x + 1] = s[YOffset + 2];
    }
}

// Runs the SIMD kernel over whole groups that it may read and the reference over the rest of each
// row pair; an odd last row gets its luma. OverreadPixels: how far past its group the kernel reads.
template <PairFn Simd, PairFn Reference, LumaFn Luma, std::uint32_t SrcBytes, std::uint32_t Group,
          std::uint32_t OverreadPixels>
void ConvertRows(std::uint8_t* dstY, std::uint8_t* dstU, std::uint8_t* dstV, const std::uint8_t* src,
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

}  // namespace pixelmap::yv12
