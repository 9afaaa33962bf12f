// SSE2 forms of the planar row kernels: 16 pixels a step to RGB24, 32 to YUY2, in 16-bit lanes with
// saturating arithmetic. The rest of a row goes to the portable two-pixel form.
#include "export/colour/planar_rows.h"

#include <emmintrin.h>
#include <xmmintrin.h>


namespace encodrix::rows {
namespace {

// Four pixels B G R 0 packed into their 12 bytes and stored with a 16-byte store: the four bytes past
// them are overwritten (by the next pixels, which the caller writes afterwards).
inline void storeTwelve(std::uint8_t* out, __m128i pixels)
{
    const __m128i lowPixel = _mm_set1_epi64x(0x0000000000FFFFFFll);
    const __m128i highPixel = _mm_set1_epi64x(0x0000FFFFFF000000ll);
    // Each 64-bit half: its two pixels side by side in six bytes.
    const __m128i six = _mm_or_si128(_mm_and_si128(pixels, lowPixel), _mm_and_si128(_mm_srli_epi64(pixels, 8), highPixel));
    const __m128i lowHalf = _mm_set_epi64x(0, -1);
    const __m128i twelve = _mm_or_si128(_mm_and_si128(six, lowHalf), _mm_srli_si128(_mm_andnot_si128(lowHalf, six), 2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), twelve);
}

}  // namespace

void Rgb24RowSse2(std::uint8_t* dst, const std::uint8_t* y, const ChromaRow& chroma, int width)
{
    int x = 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i luma16 = _mm_set1_epi16(16), chroma128 = _mm_set1_epi16(128);
    const __m128i k74 = _mm_set1_epi16(74), k129 = _mm_set1_epi16(129), k25 = _mm_set1_epi16(25),
                  k52 = _mm_set1_epi16(52), k102 = _mm_set1_epi16(102);
    // Each step stores four bytes beyond its 48, so the last pixels of a row always go to the
    // portable form.
    for (; chroma.count > 0 && x + 16 < width && x / 2 + 8 <= chroma.count; x += 16) {
        _mm_prefetch(reinterpret_cast<const char*>(y + x + 64), _MM_HINT_NTA);
        const __m128i yBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x));
        const __m128i uBytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(chroma.u + x / 2));
        const __m128i vBytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(chroma.v + x / 2));
        const __m128i u8 = _mm_sub_epi16(_mm_unpacklo_epi8(uBytes, zero), chroma128);
        const __m128i v8 = _mm_sub_epi16(_mm_unpacklo_epi8(vBytes, zero), chroma128);
        __m128i bgr[2][3];
        for (int half = 0; half < 2; ++half) {
            const __m128i yw = half == 0 ? _mm_unpacklo_epi8(yBytes, zero) : _mm_unpackhi_epi8(yBytes, zero);
            const __m128i u = half == 0 ? _mm_unpacklo_epi16(u8, u8) : _mm_unpackhi_epi16(u8, u8);
            const __m128i v = half == 0 ? _mm_unpacklo_epi16(v8, v8) : _mm_unpackhi_epi16(v8, v8);
            const __m128i luma = _mm_mullo_epi16(_mm_sub_epi16(yw, luma16), k74);
            bgr[half][0] = _mm_srai_epi16(_mm_adds_epi16(luma, _mm_mullo_epi16(u, k129)), 6);
            bgr[half][1] = _mm_srai_epi16(
                _mm_subs_epi16(luma, _mm_adds_epi16(_mm_mullo_epi16(u, k25), _mm_mullo_epi16(v, k52))), 6);
            bgr[half][2] = _mm_srai_epi16(_mm_adds_epi16(luma, _mm_mullo_epi16(v, k102)), 6);
        }
        const __m128i b = _mm_packus_epi16(bgr[0][0], bgr[1][0]);
        const __m128i g = _mm_packus_epi16(bgr[0][1], bgr[1][1]);
        const __m128i r = _mm_packus_epi16(bgr[0][2], bgr[1][2]);
        const __m128i bg0 = _mm_unpacklo_epi8(b, g), bg1 = _mm_unpackhi_epi8(b, g);
        const __m128i r00 = _mm_unpacklo_epi8(r, zero), r01 = _mm_unpackhi_epi8(r, zero);
        std::uint8_t* out = dst + 3 * x;
        storeTwelve(out + 0, _mm_unpacklo_epi16(bg0, r00));
        storeTwelve(out + 12, _mm_unpackhi_epi16(bg0, r00));
        storeTwelve(out + 24, _mm_unpacklo_epi16(bg1, r01));
        storeTwelve(out + 36, _mm_unpackhi_epi16(bg1, r01));
    }
    Rgb24RowPortable(dst, y, chroma, x, width);
}

void Yuy2RowSse2(std::uint8_t* dst, const std::uint8_t* y, const ChromaRow& chroma, int width)
{
    int x = 0;
    for (; chroma.count > 0 && x + 32 <= width && x / 2 + 16 <= chroma.count; x += 32) {
        _mm_prefetch(reinterpret_cast<const char*>(y + x + 64), _MM_HINT_NTA);
        const __m128i y0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x));
        const __m128i y1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x + 16));
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chroma.u + x / 2));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chroma.v + x / 2));
        const __m128i uv0 = _mm_unpacklo_epi8(u, v), uv1 = _mm_unpackhi_epi8(u, v);
        auto* out = reinterpret_cast<__m128i*>(dst + 2 * x);
        _mm_storeu_si128(out + 0, _mm_unpacklo_epi8(y0, uv0));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(y0, uv0));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi8(y1, uv1));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi8(y1, uv1));
    }
    Yuy2RowPortable(dst, y, chroma, x, width);
}

}  // namespace encodrix::rows
