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
    // The destination is locked whole: its rectangle is an area of the picture, not of the block's rows.
    const MapRef dstMap{dstObject, dstKind, dstParam, nullptr, true};
    return WithLockedMaps(dstMap, {srcObject, srcKind, srcParam, srcRect}, [&](MapView& dst, MapView& src) {
        const RowsToYV12Fn convert = Yv12ConverterForLayout(std::uint32_t(srcLayout));
        // A layout the converters do not know, or one that does not match the source's pixels, is refused.
        if (!convert || layoutPixelBytes(srcLayout) != BytesPerPixel(src.format)) return 0;
        // A bottom-up RGB DIB is read from its top picture row; packed YUV is read in storage order.
        if (ViewLockedKind(src) == MapKindHDib && (srcLayout == MapLayoutRgb24 || srcLayout == MapLayoutRgb32))
            SetViewFlip(src, true);
        if (Yv12Bytes(dst.width, dst.height) > dst.available) return 0;  // the destination cannot hold the picture
        const Yv12Area picture = Yv12Picture(dst.firstRow, dst.width, dst.height);
        Yv12Area to = picture;
        if (dstRect && !Yv12SubArea(picture, *dstRect, to)) return 0;

        // A picture of odd height kept in a block of whole row pairs (a YV12 surface rounds its rows
        // up) fills the last pair from its last row.
        const bool lastRowPadded = to.height == src.height + 1 && src.height % 2 == 1;
        const std::uint32_t rows = lastRowPadded ? src.height : to.height;
        if (to.width > src.width || rows > src.height) return 0;

        const bool i420 = srcParam & kI420Order;
        std::uint8_t* u = i420 ? to.first : to.second;
        std::uint8_t* v = i420 ? to.second : to.first;
        if (!lastRowPadded) {
            convert(to.y, u, v, src.firstRow, rows, src.width, to.width, to.pitch, src.rowStep);
            return 1;
        }
        const std::uint32_t last = rows - 1;
        const std::size_t chromaOffset = std::size_t(last / 2) * (to.pitch / 2);
        convert(to.y, u, v, src.firstRow, last, src.width, to.width, to.pitch, src.rowStep);
        convert(to.y + std::size_t(last) * to.pitch, u + chromaOffset, v + chromaOffset,
                src.firstRow + std::ptrdiff_t(last) * src.rowStep, 2, src.width, to.width, to.pitch, 0);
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
