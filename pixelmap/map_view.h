// Locking a map of any kind into a view: the first row, the signed step between rows, the size and
// the pixel format of an area, in the order the operations walk it.
#pragma once

#include "pixelmap/map_types.h"

#include <cstddef>
#include <cstdint>

namespace pixelmap {

struct MapView {
    std::uint32_t kind = MapKindNone;        // the kind given to the lock
    std::uint32_t lockedKind = MapKindNone;  // MapKindNone until a lock succeeds
    void* object = nullptr;                  // the locked object; null when nothing is locked
    std::uint32_t pitch = 0;                 // bytes between stored rows, as the storage has them
    std::uint8_t* data = nullptr;            // first pixel of the area, in storage order
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t param = 0;
    int format = 0;                          // PixelFormatCode
    std::ptrdiff_t rowStep = 0;              // signed step from one picture row to the next
    std::uint8_t* firstRow = nullptr;        // the first row as operations walk the view
    std::size_t available = 0;               // bytes of the map's storage from `data` on
    bool wholeRows = false;                  // the area spans its map's width and the storage holds
                                             // all its rows at full pitch
};

// Locks the area `rect` (null: the whole map) of `object`. wholeSurface matters only for surfaces:
// the whole surface is locked and read as a picture of twice its height (a YV12 picture stored in
// an RGB24 surface of half height). A rectangle that does not lie inside the map is refused.
void LockMapView(MapView& view, void* object, std::uint32_t kind, std::int32_t param, const win::RECT* rect,
                 bool wholeSurface);
void UnlockMapView(MapView& view);
inline bool IsMapViewLocked(const MapView& view) { return view.object != nullptr; }
inline std::uint32_t ViewLockedKind(const MapView& view) { return view.lockedKind; }

// bottomUp walks the view from its last stored row upwards.
void SetViewFlip(MapView& view, bool bottomUp);
// Orients `view` for an operation with `partner` (null for one-map operations), so that a
// bottom-up DIB and a top-down map line up and row 0 of a lone DIB is its top row.
void FlipForPair(MapView& view, const MapView* partner);

// A view that unlocks itself.
class ScopedMapView {
public:
    ScopedMapView(void* object, std::uint32_t kind, std::int32_t param, const win::RECT* rect, bool wholeSurface = false)
    {
        LockMapView(view, object, kind, param, rect, wholeSurface);
    }
    ~ScopedMapView() { UnlockMapView(view); }
    ScopedMapView(const ScopedMapView&) = delete;
    ScopedMapView& operator=(const ScopedMapView&) = delete;

    explicit operator bool() const { return IsMapViewLocked(view); }
    MapView* operator->() { return &view; }
    MapView& operator*() { return view; }

private:
    MapView view;
};

// The whole map's size, pitch and PixelFormatCode, without keeping it locked; false when the map
// cannot be read or its kind is unknown.
bool GetMapInfo(void* object, std::uint32_t kind, int& width, int& height, int& pitch, int& format);

// A new buffer record; null when memory runs out.
MapBufferInfo* MakeBufferInfo(void* data, std::uint32_t width, std::uint32_t height, std::uint32_t pitch,
                              std::uint32_t format, std::uint32_t flags);

}  // namespace pixelmap
