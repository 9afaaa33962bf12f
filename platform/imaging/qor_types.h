// Value types of the imaging platform: rectangles, rationals, property requests, pixel blocks and
// the numbers (object types, property ids, format codes) that its users share.
#pragma once

#include "platform/win/types.h"

#include <cstddef>
#include <cstdint>

namespace Canvora {

// A rectangle of pixels: left and top inside, right and bottom outside.
using QorRect = win::RECT;
using _QORRECT = QorRect;

// The platform's rational: numerator then denominator.
struct _QORDIV {
    std::int32_t numerator;
    std::int32_t denominator;
};
static_assert(sizeof(_QORDIV) == 8);

// Object types of Qor0CreateObj.
enum class QorType : std::uint32_t {
    Picture = 0x63636970,
    Layer = 0x726c6369,
    Action = 0x6e746361,
    CommandContext = 0x63676d69,
    ToolList = 0x74736c74,
    FixTool = 781,
    EnhanceTool = 787,
};

// The block through which a property is read or written: the value lives at `value`, whose buffer
// holds `size` bytes.
struct PropertyRequest {
    std::uint32_t id = 0;
    void* value = nullptr;
    std::uint32_t size = 0;
};

// Picture properties that are not EXIF attributes.
namespace PropertyId {
inline constexpr std::uint32_t SaveQuality = 101;      // 4 bytes, 1..100
inline constexpr std::uint32_t SaveBits = 104;         // 4 bytes, 8 asks for a palette picture
inline constexpr std::uint32_t Enhanced = 500;         // 4 bytes each: adjustments applied
inline constexpr std::uint32_t Fixed = 501;
inline constexpr std::uint32_t Adjusted = 502;
inline constexpr std::uint32_t HasExif = 10000;        // 4 bytes: the picture carries an EXIF block
inline constexpr std::uint32_t SoundFile = 10002;      // UTF-16 path of a sound file the platform extracted
inline constexpr std::uint32_t Thumbnail = 10003;      // heap handle of a ThumbnailDescriptor
}  // namespace PropertyId

// Picture format codes (what a file turned out to be).
enum class PictureFormat : int {
    Unknown = 0,
    Jpeg = 1,
    Bmp = 2,
    Tiff = 3,
    Gif = 4,
    Png = 15,
    WebP = 51,
};

// Pixel layout code of a pixel block: bytes in the DIB order (blue, green, red[, alpha]).
inline constexpr std::uint32_t kPixelsBgr = 2;

// A block of pixel rows outside the platform: `firstRow` is the row of `area.top`, the next row is
// `rowStep` bytes further (negative for bottom-up memory). 24 or 32 bits per pixel.
struct PixelBlock {
    std::uint32_t format = kPixelsBgr;
    std::uint8_t* firstRow = nullptr;
    QorRect area;
    int bitsPerPixel = 24;
    std::ptrdiff_t rowStep = 0;
};

// A picture's thumbnail as set through PropertyId::Thumbnail: a block on the platform heap that
// describes 24-bit BGR rows stored bottom-up, `rowBytes` apart, starting at `firstPixel` (the first
// byte of the bottom row).
struct ThumbnailDescriptor {
    std::uint32_t format = kPixelsBgr;
    std::uint32_t bitsPerPixel = 24;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rowBytes = 0;
    const std::uint8_t* firstPixel = nullptr;
};

}  // namespace Canvora
