// Conversion of RGB and packed YUV maps into YV12 (or I420) pictures, and the YV12 picture layout.
#include "pixelmap/map_view.h"
#include "pixelmap/rastrum.h"
#include "pixelmap/yv12_rows.h"

using namespace pixelmap;

namespace {

constexpr int kI420Order = 0x10000;

// Bytes of a YV12 picture: the Y plane and two chroma planes of half width and half height.
std::size_t yv12Bytes(std::size_t width, std::size_t height)
{
    return width * height + 2 * (width / 2) * (height / 2);
}

// Bytes a pixel of each convertible source layout occupies.
int layoutPixelBytes(int layout)
{
    switch (layout) {
    case MapLayoutRgb24: return 3;
    case MapLayoutRgb32: return 4;
    case MapLayoutUyvy:
    case MapLayoutYuy2:
    case MapLayout16Bit: return 2;
    default: return 0;
    }
}

}  // namespace

extern "C" int NotYV12toYV12Map(void* dstObject, MapKind dstKind, int dstParam, RastrumRect* dstRect,
                                void* srcObject, MapKind srcKind, int srcParam, RastrumRect* srcRect, int srcLayout)
{
    ScopedMapView dst(dstObject, dstKind, dstParam, dstRect, true);
    if (!dst) return 0;
    ScopedMapView src(srcObject, srcKind, srcParam, srcRect, false);
    if (!src) return 0;
    const RowsToYV12Fn convert = Yv12ConverterForLayout(std::uint32_t(srcLayout));
    // A layout the converters do not know, or one that does not match the source's pixels, is refused.
    if (!convert || layoutPixelBytes(srcLayout) != BytesPerPixel(src->format)) return 0;
    // A bottom-up RGB DIB is read from its top picture row; packed YUV is read in storage order.
    if (ViewLockedKind(*src) == MapKindHDib && (srcLayout == MapLayoutRgb24 || srcLayout == MapLayoutRgb32))
        SetViewFlip(*src, true);
    const std::uint32_t width = dst->width, height = dst->height;
    if (width > src->width || height > src->height) return 0;
    if (yv12Bytes(width, height) > dst->available) return 0;  // the destination cannot hold the picture

    std::uint8_t* y = dst->firstRow;
    std::uint8_t* firstChroma = y + std::size_t(width) * height;
    std::uint8_t* secondChroma = firstChroma + std::size_t(width / 2) * (height / 2);
    const bool i420 = srcParam & kI420Order;
    std::uint8_t* u = i420 ? firstChroma : secondChroma;
    std::uint8_t* v = i420 ? secondChroma : firstChroma;
    convert(y, u, v, src->firstRow, height, src->width, width, width, src->rowStep);
    return 1;
}
