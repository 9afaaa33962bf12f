// Exports that draw maps through the image scaler: resizing and converting one map into another,
// record resizes fitted to the display aspect, the field operations, and turns by the affine engine.
#include "pixelmap/affine/affine.h"
#include "pixelmap/fit_aspect.h"
#include "pixelmap/map_pair.h"
#include "pixelmap/rastrum.h"
#include "pixelmap/view_drawing.h"
#include "scaler/scaler.h"

using namespace pixelmap;

namespace {

// The mode of the draws that name none: bilinear with clamped edges.
constexpr int kDefaultMode = 1;

affine::Buffer asBuffer(const MapView& view)
{
    return {view.firstRow, view.width, view.height, static_cast<std::int32_t>(view.rowStep), view.format};
}

// Resizes one record's map into another's. The destination area (dstRect, else the whole map) is
// narrowed to the picture's display shape; the source area is srcRect, else the whole map. Two
// interlaced records are resampled field by field, and opposite field orders are turned over.
int resizeRecord(const MapDib& dst, const win::RECT* dstRect, const MapDib& src, const win::RECT* srcRect, int mode)
{
    int dstWidth = 0, dstHeight = 0, srcWidth = 0, srcHeight = 0, pitch = 0, format = 0;
    if (!GetMapInfo(dst.object, dst.kind, dstWidth, dstHeight, pitch, format) ||
        !GetMapInfo(src.object, src.kind, srcWidth, srcHeight, pitch, format))
        return 0;
    win::RECT fitted = dstRect ? *dstRect : win::RECT{0, 0, dstWidth, dstHeight};
    const win::RECT srcArea = srcRect ? *srcRect : win::RECT{0, 0, srcWidth, srcHeight};
    win::RECT* dstLock = nullptr;
    win::RECT* srcLock = nullptr;
    FitAspectRect(false, &fitted, &srcArea, dstLock, srcLock, src.aspectX, src.aspectY, dst.aspectX, dst.aspectY);

    const bool interlaced = dst.fieldOrder != 0 && src.fieldOrder != 0;
    const bool turnFields = interlaced && dst.fieldOrder != src.fieldOrder;
    if (interlaced) mode = kFieldMode;
    const MapRef dstMap{dst.object, dst.kind, std::int32_t(dst.fieldOrder), dstLock ? dstLock : dstRect};
    const MapRef srcMap{src.object, src.kind, std::int32_t(src.fieldOrder), srcRect};
    return WithMapPair(dstMap, srcMap, [&](MapView& dstView, MapView& srcView) {
        DrawView(dstView, srcView, mode);
        if (!turnFields) return 1;
        FlipForPair(dstView, nullptr);
        return ShiftFieldRows(dstView) ? 1 : 0;
    });
}

}  // namespace

extern "C" {

int ResizeMap(void* dstObject, MapKind dstKind, int dstParam, RastrumRect* dstRect, void* srcObject, MapKind srcKind,
              int srcParam, RastrumRect* srcRect, int mode)
{
    return WithMapPair({dstObject, dstKind, dstParam, dstRect}, {srcObject, srcKind, srcParam, srcRect},
                       [&](MapView& dst, MapView& src) {
                           DrawView(dst, src, mode);
                           return 1;
                       });
}

int ResizeMapDib(MapDib dst, MapDib src, int mode)
{
    if (!dst.object || !src.object || src.width == 0 || src.height == 0) return 0;
    return resizeRecord(dst, nullptr, src, nullptr, mode);
}

int ResizeMapDibWithRect(MapDib dst, RastrumRect* dstRect, MapDib src, RastrumRect* srcRect)
{
    if (!dst.object || !src.object) return 0;
    return resizeRecord(dst, dstRect, src, srcRect, kDefaultMode);
}

void ResizeBuffer(void* dst, int dstWidth, int dstHeight, int dstPitch, int dstFormat, void* src, int srcWidth,
                  int srcHeight, int srcPitch, int srcFormat, double offsetX, double scaleX, double offsetY,
                  double scaleY, int mode, std::uint32_t* option)
{
    // The scaler's sizes are unsigned: a negative size is no picture at all, as a zero size is.
    if (dstWidth < 0 || dstHeight < 0 || srcWidth < 0 || srcHeight < 0) return;
    ScaleImage(dst, std::uint32_t(dstWidth), std::uint32_t(dstHeight), dstPitch, dstFormat, src,
               std::uint32_t(srcWidth), std::uint32_t(srcHeight), srcPitch, srcFormat, offsetX, scaleX, offsetY,
               scaleY, mode, option);
}

int InterLaceMap(void* object, MapKind kind, int field)
{
    ScopedMapView view(object, kind, field, nullptr);
    if (!view) return 0;
    FlipForPair(*view, nullptr);
    return DuplicateField(*view, field) ? 1 : 0;
}

int FileldChangeMap(void* object, MapKind kind)
{
    ScopedMapView view(object, kind, 1, nullptr);
    if (!view) return 0;
    FlipForPair(*view, nullptr);
    return ShiftFieldRows(*view) ? 1 : 0;
}

int RotateMap(void* dstObject, MapKind dstKind, int dstParam, RastrumRect* dstRect, void* srcObject, MapKind srcKind,
              int srcParam, RastrumRect* srcRect, int angleDegrees)
{
    return WithMapPair({dstObject, dstKind, dstParam, dstRect}, {srcObject, srcKind, srcParam, srcRect},
                       [&](MapView& dst, MapView& src) {
                           // No turn at all: the picture is drawn as ResizeMap draws it.
                           if (angleDegrees == 0 || angleDegrees == 360)
                               DrawView(dst, src, kDefaultMode);
                           else
                               affine::RotateBuffer(asBuffer(dst), asBuffer(src), angleDegrees);
                           return 1;
                       });
}

}  // extern "C"
