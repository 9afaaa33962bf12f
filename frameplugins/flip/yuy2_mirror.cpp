#include "frameplugins/flip/yuy2_mirror.h"

#include <emmintrin.h>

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

void MirrorRow(std::uint8_t* row, int width)
{
    if ((width * 2) % 16 == 0) {
        MirrorRowSse2(row, width);
    } else {
        MirrorRowPlain(row, width);
    }
}

}  // namespace mirrorframe
