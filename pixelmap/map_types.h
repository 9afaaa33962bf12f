// The shared types of the pixel-map toolkit: map kinds, pixel formats and layouts, the memory buffer
// record and the MapDib frame record that the media libraries pass between them.
#pragma once

#include "platform/win/types.h"

#include <cstdint>

// The storage a map lives in; passed beside the map's object in every map function.
enum MapKind : std::uint32_t {
    MapKindNone = 0xABCDEF00,       // the locked kind of a view that holds nothing
    MapKindOmbr = 0xABCDEF01,       // an image of the video DIB library (OmbrImage*)
    MapKindDDSurface = 0xABCDEF02,  // an IDirectDrawSurface*
    MapKindHDib = 0xABCDEF03,       // an HGLOBAL holding a packed DIB, rows bottom-up
    MapKindQTPixMap = 0xABCDEF04,   // a PixMapHandle whose pixels the caller has locked
    MapKindMemory = 0xABCDEF0E,     // a MapBufferInfo*
};

// The format of a locked view and of the scaler's buffers.
enum PixelFormatCode : int {
    PixelFormatPlane8 = 1,
    PixelFormatRgb555 = 2,
    PixelFormatRgb24 = 3,
    PixelFormatRgb32 = 4,
    PixelFormatRgb565 = 102,
};

// Bytes of one pixel of a format; 0 for an unknown code.
constexpr int BytesPerPixel(int format)
{
    switch (format) {
    case PixelFormatPlane8: return 1;
    case PixelFormatRgb555:
    case PixelFormatRgb565: return 2;
    case PixelFormatRgb24: return 3;
    case PixelFormatRgb32: return 4;
    default: return 0;
    }
}

// The pixel layout recorded in a MapDib and named to the YV12 converter.
enum MapLayout : std::uint32_t {
    MapLayoutRgb24 = 0,
    MapLayoutRgb32 = 1,
    MapLayoutYV12 = 2,
    MapLayoutUyvy = 3,
    MapLayoutYuy2 = 4,
    MapLayout16Bit = 5,  // 16-bit RGB, or packed YUV read as YUY2 by the converter
};

inline constexpr std::uint32_t MapBufferInfoTag = 0xABCDEF0F;

// The object of a MapKindMemory map.
struct MapBufferInfo {
    std::uint32_t tag = MapBufferInfoTag;
    std::uint32_t pitch = 0;    // bytes from one stored row to the next
    void* data = nullptr;       // first stored row
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t flags = 0;
    std::uint32_t format = 0;   // PixelFormatCode; 0 for a YV12 buffer
};

// One frame: a map with its size, depth, field order and display aspect. The object is
// pointer-sized; a new record is all zeros.
struct MapDib {
    std::uint32_t reserved0 = 0;
    std::uint32_t reserved1 = 0;
    std::uint32_t kind = 0;        // MapKind of object
    std::uint32_t fieldOrder = 0;  // 0 progressive; nonzero values name the field order
    std::uint32_t ownsObject = 0;  // 1: ClearMapDibData frees the object
    std::uint32_t layout = 0;      // MapLayout
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t aspectX = 0;     // display aspect terms; 0 for none
    std::uint32_t aspectY = 0;
    void* object = nullptr;
};
static_assert(sizeof(MapDib) == 10 * 4 + sizeof(void*));
