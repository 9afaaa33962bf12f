#include "frameplugins/flip/yuy2_mirror.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace mirrorframe {

void FlipRows(std::uint8_t* pixels, int pitch, int height)
{
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + std::ptrdiff_t(top) * pitch, pixels + std::ptrdiff_t(top + 1) * pitch,
                         pixels + std::ptrdiff_t(bottom) * pitch);
}

namespace {

// One pixel pair as a 32-bit word (Y0 in the low byte), mirrored: Y0 and Y1 exchanged.
inline std::uint32_t MirrorPair(std::uint32_t pair)
{
    return (pair & 0xFF00FF00u) | ((pair >> 16) & 0xFFu) | ((pair & 0xFFu) << 16);
}

// Four pixel pairs in reverse order, each mirrored.
inline __m128i MirrorBlock(__m128i block)
{
    const __m128i reversed = _mm_shuffle_epi32(block, _MM_SHUFFLE(0, 1, 2, 3));
    const __m128i chroma = _mm_and_si128(reversed, _mm_set1_epi32(int(0xFF00FF00u)));
    const __m128i luma = _mm_and_si128(reversed, _mm_set1_epi32(0x00FF00FF));
    return _mm_or_si128(chroma, _mm_or_si128(_mm_slli_epi32(luma, 16), _mm_srli_epi32(luma, 16)));
}

// Eight pixel pairs in reverse order, each mirrored: the words reversed across the two lanes, then
// Y0 and Y1 exchanged within each word.
__attribute__((target("avx2"))) inline __m256i MirrorBlock8(__m256i block)
{
    const __m256i reverseWords = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const __m256i swapLuma = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                                              2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    return _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(block, reverseWords), swapLuma);
}

}  // namespace

void MirrorRowPlain(std::uint8_t* row, int width)
{
    const int pairs = width / 2;
    for (int left = 0, right = pairs - 1; left <= right; ++left, --right) {
        std::uint32_t a;
        std::uint32_t b;
        std::memcpy(&a, row + 4 * left, 4);
        std::memcpy(&b, row + 4 * right, 4);
        a = MirrorPair(a);
        b = MirrorPair(b);
        std::memcpy(row + 4 * left, &b, 4);
        if (left != right) std::memcpy(row + 4 * right, &a, 4);
    }
}

void MirrorRowSse2(std::uint8_t* row, int width)
{
    const int blocks = width * 2 / 16;
    for (int left = 0, right = blocks - 1; left <= right; ++left, --right) {
        __m128i* const leftBlock = reinterpret_cast<__m128i*>(row + 16 * left);
        __m128i* const rightBlock = reinterpret_cast<__m128i*>(row + 16 * right);
        const __m128i a = MirrorBlock(_mm_loadu_si128(leftBlock));
        const __m128i b = MirrorBlock(_mm_loadu_si128(rightBlock));
        _mm_storeu_si128(leftBlock, b);
        if (left != right) _mm_storeu_si128(rightBlock, a);
    }
}

__attribute__((target("avx2"))) void MirrorRowAvx2(std::uint8_t* row, int width)
{
    // Blocks of 32 bytes from both ends inwards; what is left between them (fewer than 64 bytes of
    // whole pairs) is a row of its own to mirror.
    std::uint8_t* left = row;
    std::uint8_t* right = row + 2 * std::ptrdiff_t(width);
    while (right - left >= 64) {
        right -= 32;
        const __m256i a = MirrorBlock8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(left)));
        const __m256i b = MirrorBlock8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(right)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(left), b);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(right), a);
        left += 32;
    }
    MirrorRowPlain(left, int((right - left) / 2));
}

bool ProcessorHasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

void MirrorRow(std::uint8_t* row, int width)
{
    if (ProcessorHasAvx2()) {
        MirrorRowAvx2(row, width);
    } else if ((width * 2) % 16 == 0) {
        MirrorRowSse2(row, width);
    } else {
        MirrorRowPlain(row, width);
    }
}

}  // namespace mirrorframe
