// Row converters from RGB24, RGB32, UYVY and YUY2 to planar YV12/I420. Rows go in pairs: luma for
// both rows, one chroma sample per 2 x 2 block. An odd last column is not converted; an odd last
// row gets its luma only (the chroma planes have no row for it).
//
// Every converter has a plain reference in namespace `reference` and an SSE2 form in `sse2`; the RGB
// converters also have an AVX2 form in `avx2`, to be called only where ProcessorHasAvx2(). The
// converters outside these namespaces run the fastest form the processor has. All forms give the
// same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pixelmap {

// (dstY, dstU, dstV, src, rows, srcWidth, dstWidth, dstPitch, srcPitch): converts
// min(srcWidth, dstWidth) columns of `rows` rows; the chroma pitch is dstPitch / 2.
using RowsToYV12Fn = void (*)(std::uint8_t* dstY, std::uint8_t* dstU, std::uint8_t* dstV, const std::uint8_t* src,
                              std::uint32_t rows, std::uint32_t srcWidth, std::uint32_t dstWidth,
                              std::uint32_t dstPitch, std::ptrdiff_t srcPitch);

#define PIXELMAP_RGB_YV12_CONVERTERS(X) X(Rgb24RowsToYV12) X(Rgb32RowsToYV12)
#define PIXELMAP_YV12_CONVERTERS(X) PIXELMAP_RGB_YV12_CONVERTERS(X) X(UyvyRowsToYV12) X(Yuy2RowsToYV12)

#define PIXELMAP_DECLARE_CONVERTER(name)                                                                     \
    void name(std::uint8_t* dstY, std::uint8_t* dstU, std::uint8_t* dstV, const std::uint8_t* src,           \
              std::uint32_t rows, std::uint32_t srcWidth, std::uint32_t dstWidth, std::uint32_t dstPitch,     \
              std::ptrdiff_t srcPitch);
PIXELMAP_YV12_CONVERTERS(PIXELMAP_DECLARE_CONVERTER)
namespace reference {
PIXELMAP_YV12_CONVERTERS(PIXELMAP_DECLARE_CONVERTER)
}
namespace sse2 {
PIXELMAP_YV12_CONVERTERS(PIXELMAP_DECLARE_CONVERTER)
}
namespace avx2 {
PIXELMAP_RGB_YV12_CONVERTERS(PIXELMAP_DECLARE_CONVERTER)
}
#undef PIXELMAP_DECLARE_CONVERTER

// Whether the processor runs AVX2 instructions.
bool ProcessorHasAvx2();

// The converter of a source layout (MapLayout 0, 1, 3, 4 or 5); null for any other layout.
RowsToYV12Fn Yv12ConverterForLayout(std::uint32_t layout);

}  // namespace pixelmap
