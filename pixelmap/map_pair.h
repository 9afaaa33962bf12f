// The frame of the two-map operations: lock the destination, then the source, and run the work;
// 0 when either map does not lock.
#pragma once

#include "pixelmap/map_view.h"

namespace pixelmap {

struct MapRef {
    void* object;
    std::uint32_t kind;
    std::int32_t param;
    const win::RECT* rect;
    bool wholeSurface = false;
};

// The two views in the storage order of their maps.
template <typename Work>
int WithLockedMaps(const MapRef& dst, const MapRef& src, Work&& work)
{
    ScopedMapView dstView(dst.object, dst.kind, dst.param, dst.rect, dst.wholeSurface);
    if (!dstView) return 0;
    ScopedMapView srcView(src.object, src.kind, src.param, src.rect, src.wholeSurface);
    if (!srcView) return 0;
    return work(*dstView, *srcView);
}

// The two views lined up, so that a bottom-up DIB and a top-down map meet row for row.
template <typename Work>
int WithMapPair(const MapRef& dst, const MapRef& src, Work&& work)
{
    return WithLockedMaps(dst, src, [&](MapView& dstView, MapView& srcView) {
        FlipForPair(dstView, &srcView);
        return work(dstView, srcView);
    });
}

}  // namespace pixelmap
