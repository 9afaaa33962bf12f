// Conversion of RGB and packed YUV maps into YV12 (or I420) pictures, and resizing of YV12 pictures.
#include "pixelmap/map_pair.h"
#include "pixelmap/rastrum.h"
#include "pixelmap/yv12_planes.h"
#include "pixelmap/yv12_rows.h"

using namespace pixelmap;

namespace {

constexpr int kI420Order = 0x10000;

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
    const MapRef dstMap{dstObject, dstKind, dstParam, dstRect, true};
    return WithLockedMaps(dstMap, {srcObject, srcKind, srcParam, srcRect}, [&](MapView& dst, MapView& src) {
        const RowsToYV12Fn convert = Yv12ConverterForLayout(std::uint32_t(srcLayout));
        // A layout the converters do not know, or one that does not match the source's pixels, is refused.
        if (!convert || layoutPixelBytes(srcLayout) != BytesPerPixel(src.format)) return 0;
        // A bottom-up RGB DIB is read from its top picture row; packed YUV is read in storage order.
        if (ViewLockedKind(src) == MapKindHDib && (srcLayout == MapLayoutRgb24 || srcLayout == MapLayoutRgb32))
            SetViewFlip(src, true);
        const std::uint32_t width = dst.width, height = dst.height;
        if (width > src.width || height > src.height) return 0;
        if (Yv12Bytes(width, height) > dst.available) return 0;  // the destination cannot hold the picture

        const Yv12Area picture = Yv12Picture(dst.firstRow, width, height);
        const bool i420 = srcParam & kI420Order;
        std::uint8_t* u = i420 ? picture.first : picture.second;
        std::uint8_t* v = i420 ? picture.second : picture.first;
        convert(picture.y, u, v, src.firstRow, height, src.width, width, width, src.rowStep);
        return 1;
    });
}

extern "C" int YV12ResizetoYV12Map(void* dstObject, MapKind dstKind, int dstParam, RastrumRect* dstRect,
                                   void* srcObject, MapKind srcKind, int srcParam, RastrumRect* srcRect, int mode)
{
    const MapRef dstMap{dstObject, dstKind, dstParam, nullptr, true};
    const MapRef srcMap{srcObject, srcKind, srcParam, nullptr, true};
    return WithLockedMaps(dstMap, srcMap, [&](MapView& dst, MapView& src) {
        // Each block must hold its whole picture, and each rectangle must lie inside its picture.
        if (Yv12Bytes(dst.width, dst.height) > dst.available || Yv12Bytes(src.width, src.height) > src.available)
            return 0;
        const Yv12Area dstPicture = Yv12Picture(dst.firstRow, dst.width, dst.height);
        const Yv12Area srcPicture = Yv12Picture(src.firstRow, src.width, src.height);
        Yv12Area to = dstPicture, from = srcPicture;
        if ((dstRect && !Yv12SubArea(dstPicture, *dstRect, to)) || (srcRect && !Yv12SubArea(srcPicture, *srcRect, from)))
            return 0;
        if (dstRect) FillYv12Black(dstPicture);
        // Two whole pictures of one size are copied sample for sample.
        const bool wholeToWhole = !dstRect && !srcRect && dst.width == src.width && dst.height == src.height;
        ResizeYV12Planes(from.y, from.first, from.second, from.width, from.height, from.pitch, to.y, to.first,
                         to.second, to.width, to.height, to.pitch, wholeToWhole ? 0 : mode);
        return 1;
    });
}
