// The frame of the two-map operations: lock the destination, then the source, line the two up and
// run the work; 0 when either map does not lock.
#pragma once

#include "pixelmap/map_view.h"

namespace pixelmap {

struct MapRef {
    void* object;
    std::uint32_t kind;
    std::int32_t param;
    const win::RECT* rect;
};

template <typename Work>
int WithMapPair(const MapRef& dst, const MapRef& src, Work&& work)
{
    ScopedMapView dstView(dst.object, dst.kind, dst.param, dst.rect);
    if (!dstView) return 0;
    ScopedMapView srcView(src.object, src.kind, src.param, src.rect);
    if (!srcView) return 0;
    FlipForPair(*dstView, &*srcView);
    return work(*dstView, *srcView);
}

}  // namespace pixelmap
