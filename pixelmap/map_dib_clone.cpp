// Copying a MapDib record with its own copy of the map.
#include "pixelmap/map_view.h"
#include "pixelmap/rastrum.h"

using namespace pixelmap;

namespace {

constexpr int kYv12Bits = 12;

// The depth of a new map that holds the pixels of a view's format.
int bitsForFormat(int format)
{
    switch (format) {
    case PixelFormatRgb555:
    case PixelFormatRgb565: return 16;
    case PixelFormatRgb24: return 24;
    default: return 32;
    }
}

}  // namespace

extern "C" MapDib* CloneMapDib(const MapDib* source)
{
    if (!source) return nullptr;
    MapDib* clone = CreateNewMapDib();
    if (!clone) return nullptr;
    if (!source->object) {
        *clone = *source;
        clone->object = nullptr;
        return clone;
    }
    // A YV12 record is cloned as a YV12 map of its kind, measured as the YV12 operations measure it,
    // and its planes are copied; any other record as a map of its view's depth.
    const bool yv12 = source->layout == MapLayoutYV12;
    const MapKind kind = MapKind(source->kind);
    {
        ScopedMapView view(source->object, kind, 0, nullptr, yv12);
        if (view)
            FillMapDibWithNewMap(clone, kind, int(view->width), int(view->height),
                                 yv12 ? kYv12Bits : bitsForFormat(view->format), int(source->aspectX),
                                 int(source->aspectY));
    }
    clone->fieldOrder = 0;
    const int copied = yv12 ? YV12ResizetoYV12Map(clone->object, kind, 0, nullptr, source->object, kind, 0, nullptr, 1)
                            : ResizeMapDib(*clone, *source, 1);
    if (!copied) {
        FreeMapDib(clone, 1);
        return nullptr;
    }
    return clone;
}
