/*
 * Planar pictures are turned into RGB24, YUY2 or I420 here. The RGB24 and YUY2 entry points fetch
 * a CPU feature word, choose a row function from it and hand that to convertRows, which walks the
 * rows and pairs luma with chroma. SIMD row functions finish through the portable ones, so those
 * must be able to start in the middle of a row. I420 output needs no arithmetic and bypasses this
 * dispatch with plain plane copies.
 */
#include "export/colour/planar_kernels.h"

#include "export/colour/planar_rows.h"

#include <cpuid.h>
#include <cstring>

namespace encodrix {
namespace rows {

const YuvTables& Tables()
{
    // The factors are scaled by 8192 to match the 13-bit shift in clampShift: 9535 / 8192 is about
    // 1.164. Luma is offset by 16 and chroma by 128, so chroma 128 adds nothing and leaves grey.
    static const YuvTables tables = [] {
        YuvTables t{};
        for (int i = 0; i < 256; ++i) {
            t.y[i] = 9535 * (i - 16);
            t.bu[i] = 16531 * (i - 128);
            t.gu[i] = 3203 * (i - 128);
            t.gv[i] = 6660 * (i - 128);
            t.rv[i] = 13074 * (i - 128);
        }
        return t;
    }();
    return tables;
}

namespace {

inline std::uint8_t clampShift(int sum)
{
    // The shift drops the fraction before clamping. With neutral chroma, luma 235 gives 9535 * 219
    // = 2088165, which becomes 254; luma 255 gives 278 and is held at 255.
    const int value = sum >> 13;
    return std::uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

void Rgb24RowPortable(std::uint8_t* dst, const std::uint8_t* y, const ChromaRow& chroma, int from, int width)
{
    const YuvTables& t = Tables();
    for (int x = from; x < width; ++x) {
        const int u = chroma.sampleAt(chroma.u, x), v = chroma.sampleAt(chroma.v, x);
        const int luma = t.y[y[x]];
        std::uint8_t* out = dst + 3 * x;
        out[0] = clampShift(luma + t.bu[u]);
        out[1] = clampShift(luma - (t.gu[u] + t.gv[v]));
        out[2] = clampShift(luma + t.rv[v]);
    }
}

void Yuy2RowPortable(std::uint8_t* dst, const std::uint8_t* y, const ChromaRow& chroma, int from, int width)
{
    // `from` has to be even, because each step writes one U and one V for the pixels x and x + 1.
    int x = from;
    for (; x + 1 < width; x += 2) {
        std::uint8_t* out = dst + 2 * x;
        out[0] = y[x];
        out[1] = std::uint8_t(chroma.sampleAt(chroma.u, x));
        out[2] = y[x + 1];
        out[3] = std::uint8_t(chroma.sampleAt(chroma.v, x));
    }
    // Only two bytes are written, so a row never exceeds 2 * width bytes. At width 5 they are
    // bytes 8 and 9, with chroma taken from sample 1, the last of two.
    if (x < width) {  // a last odd pixel: its luma and the pair's U
        dst[2 * x] = y[x];
        dst[2 * x + 1] = std::uint8_t(chroma.sampleAt(chroma.u, x));
    }
}

}  // namespace rows

namespace {

using RowFn = void (*)(std::uint8_t*, const std::uint8_t*, const rows::ChromaRow&, int);

void rgb24Portable(std::uint8_t* dst, const std::uint8_t* y, const rows::ChromaRow& c, int w)
{
    rows::Rgb24RowPortable(dst, y, c, 0, w);
}
void yuy2Portable(std::uint8_t* dst, const std::uint8_t* y, const rows::ChromaRow& c, int w)
{
    rows::Yuy2RowPortable(dst, y, c, 0, w);
}

// Every output row with its luma row and the chroma row that serves it.
void convertRows(RowFn row, std::uint8_t* dst, int dstPitch, const PlanarPicture& src, int width, int height)
{
    if (!dst || !src.y || width <= 0 || height == 0) return;
    const bool bottomUp = height < 0;
    const int rowsCount = bottomUp ? -height : height;
    const int chromaRows = rowsCount / 2;
    // A count of 0 makes sampleAt answer 128 without touching the plane pointers, so a missing U
    // or V plane gives a grey picture instead of a failure.
    const int chromaCount = (chromaRows > 0 && src.u && src.v) ? width / 2 : 0;
    for (int r = 0; r < rowsCount; ++r) {
        // Two luma rows share a chroma row, and an odd last row reuses the final one: with 5 rows
        // there are 2 chroma rows, and row 4 takes row 1.
        const int cr = chromaCount ? (r / 2 < chromaRows ? r / 2 : chromaRows - 1) : 0;
        const rows::ChromaRow chroma{chromaCount ? src.u + std::ptrdiff_t(cr) * src.uPitch : nullptr,
                                     chromaCount ? src.v + std::ptrdiff_t(cr) * src.vPitch : nullptr, chromaCount};
        // `dst` is the lowest address in both directions; bottom-up only changes which row is
        // written, so source row 0 lands in the last destination row.
        const int outRow = bottomUp ? rowsCount - 1 - r : r;
        row(dst + std::ptrdiff_t(outRow) * dstPitch, src.y + std::ptrdiff_t(r) * src.yPitch, chroma, width);
    }
}

}  // namespace

std::uint32_t GetCpuFeatures()
{
    static const std::uint32_t features = [] {
        rows::Tables();
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        // Without CPUID leaf 1 the word is 0, which selects the portable forms.
        if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0u;
        return std::uint32_t(edx) & kCpuFeatureMask;
    }();
    return features;
}

void PlanarToRgb24With(std::uint32_t features, std::uint8_t* dst, int dstPitch, const PlanarPicture& src, int width,
                       int height)
{
    // AVX2 is asked of the processor, not of `features`, but clearing the SSE2 bit still forces
    // the portable form. The SIMD forms use 6-bit coefficients, so bytes can differ slightly: grey
    // luma 235 gives 253 there and 254 in the portable form.
    const RowFn simd = rows::HasAvx2() ? rows::Rgb24RowAvx2 : rows::Rgb24RowSse2;
    convertRows((features & kCpuSse2) ? simd : rgb24Portable, dst, dstPitch, src, width, height);
}

void PlanarToYuy2With(std::uint32_t features, std::uint8_t* dst, int dstPitch, const PlanarPicture& src, int width,
                      int height)
{
    convertRows((features & kCpuSse2) ? rows::Yuy2RowSse2 : yuy2Portable, dst, dstPitch, src, width, height);
}

void PlanarToRgb24(std::uint8_t* dst, int dstPitch, const PlanarPicture& src, int width, int height)
{
    PlanarToRgb24With(GetCpuFeatures(), dst, dstPitch, src, width, height);
}

void PlanarToYuy2(std::uint8_t* dst, int dstPitch, const PlanarPicture& src, int width, int height)
{
    PlanarToYuy2With(GetCpuFeatures(), dst, dstPitch, src, width, height);
}

void PlanarToI420(std::uint8_t* dst, int dstPitch, const PlanarPicture& src, int width, int height)
{
    // Unlike the other conversions, this one leaves `dst` untouched when a chroma plane is
    // missing.
    if (!dst || !src.y || !src.u || !src.v || width <= 0 || height == 0) return;
    const bool bottomUp = height < 0;
    const int rowsCount = bottomUp ? -height : height;
    const int chromaPitch = dstPitch / 2, chromaWidth = width / 2, chromaRows = rowsCount / 2;
    // At pitch 320 and 240 rows, U starts at byte 76800 and V at 96000, and the block ends at
    // 115200.
    std::uint8_t* dstU = dst + std::ptrdiff_t(dstPitch) * rowsCount;
    std::uint8_t* dstV = dstU + std::ptrdiff_t(chromaPitch) * chromaRows;
    // Bottom-up order is applied within each plane, so the planes keep their places in the block
    // while their rows are reversed.
    const auto copyPlane = [bottomUp](std::uint8_t* out, int outPitch, const std::uint8_t* in, int inPitch, int w,
                                      int h) {
        for (int r = 0; r < h; ++r)
            std::memcpy(out + std::ptrdiff_t(bottomUp ? h - 1 - r : r) * outPitch, in + std::ptrdiff_t(r) * inPitch,
                        std::size_t(w));
    };
    copyPlane(dst, dstPitch, src.y, src.yPitch, width, rowsCount);
    copyPlane(dstU, chromaPitch, src.u, src.uPitch, chromaWidth, chromaRows);
    copyPlane(dstV, chromaPitch, src.v, src.vPitch, chromaWidth, chromaRows);
}

}  // namespace encodrix
