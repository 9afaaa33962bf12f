// Row converters from RGB24, RGB32, UYVY and YUY2 to planar YV12/I420. Rows go in pairs: luma for
// both rows, one chroma sample per 2 x 2 block. An odd last column is not converted; an odd last
// row gets its luma only (the chroma planes have no row for it).
//
// Every converter has a plain reference in namespace `reference`; the default forms are SSE2 with
// the reference finishing each row, and give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pixelmap {

// (dstY, dstU, dstV, src, rows, srcWidth, dstWidth, dstPitch, srcPitch): converts
// min(srcWidth, dstWidth) columns of `rows` rows; the chroma pitch is dstPitch / 2.
using RowsToYV12Fn = void (*)(std::uint8_t* dstY, std::uint8_t* dstU, std::uint8_t* dstV, const std::uint8_t* src,
                              std::uint32_t rows, std::uint32_t srcWidth, std::uint32_t dstWidth,
                              std::uint32_t dstPitch, std::ptrdiff_t srcPitch);

#define PIXELMAP_YV12_CONVERTERS(X) X(Rgb24RowsToYV12) X(Rgb32RowsToYV12) X(UyvyRowsToYV12) X(Yuy2RowsToYV12)

#define PIXELMAP_DECLARE_CONVERTER(name)                                                                     \
    void name(std::uint8_t* dstY, std::uint8_t* dstU, std::uint8_t* dstV, const std::uint8_t* src,           \
              std::uint32_t rows, std::uint32_t srcWidth, std::uint32_t dstWidth, std::uint32_t dstPitch,     \
              std::ptrdiff_t srcPitch);
PIXELMAP_YV12_CONVERTERS(PIXELMAP_DECLARE_CONVERTER)
namespace reference {
PIXELMAP_YV12_CONVERTERS(PIXELMAP_DECLARE_CONVERTER)
}
#undef PIXELMAP_DECLARE_CONVERTER

// The converter of a source layout (MapLayout 0, 1, 3, 4 or 5); null for any other layout.
RowsToYV12Fn Yv12ConverterForLayout(std::uint32_t layout);

}  // namespace pixelmap
