// The video DIB library stand-in: images in one zero-filled block of memory.
#include "platform/framevat/framevat.h"
#include "platform/win/export.h"

#include <cstdlib>
#include <new>

namespace {

// Bytes of the pixel block and the row pitch of an image, or false for a size or depth not served.
bool imageGeometry(int width, int height, int bits, std::uint32_t& format, std::uint32_t& pitch, std::size_t& bytes)
{
    // The limit of 32768 a side keeps the pitch well inside 32 bits: at most 32768 * 4 = 131072
    // bytes.
    if (width <= 0 || height <= 0 || width > (1 << 15) || height > (1 << 15)) return false;
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    switch (bits) {
    case 12:
        // One byte a pixel, then two blocks of half the width and height, with unpadded rows:
        // 640x480 takes 307200 + 2 * 320 * 240 = 460800 bytes. Odd sizes round the halves down.
        format = 1;
        pitch = static_cast<std::uint32_t>(w);
        bytes = w * h + 2 * (w / 2) * (h / 2);
        return true;
    case 16: format = 2; break;
    case 24: format = 3; break;
    case 32: format = 4; break;
    default: return false;
    }
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 15 bytes, and (15 + 3) &
    // ~3 gives 16.
    pitch = static_cast<std::uint32_t>((w * static_cast<std::size_t>(bits) / 8 + 3) & ~std::size_t(3));
    bytes = pitch * h;
    return true;
}

}  // namespace

extern "C" QZ_EXPORT int OmbrCreate0(int width, int height, int bitsPerPixel, OmbrImage** image)
{
    if (!image) return framevat::kFailed;
    *image = nullptr;
    std::uint32_t format = 0, pitch = 0;
    std::size_t bytes = 0;
    if (!imageGeometry(width, height, bitsPerPixel, format, pitch, bytes)) return framevat::kFailed;
    void* pixels = std::calloc(bytes, 1);
    // The header is allocated only once the pixels are there, so a null here covers both failures,
    // and free() accepts the null of the first.
    auto* created = pixels ? new (std::nothrow) OmbrImage : nullptr;
    if (!created) {
        std::free(pixels);
        return framevat::kFailed;
    }
    created->bitsPerPixel = static_cast<std::uint32_t>(bitsPerPixel);
    created->format = format;
    created->width = static_cast<std::uint32_t>(width);
    created->height = static_cast<std::uint32_t>(height);
    created->pitch = pitch;
    created->pixels = pixels;
    *image = created;
    return framevat::kOk;
}

extern "C" QZ_EXPORT int OmbrFree(OmbrImage** image)
{
    if (!image || !*image) return framevat::kFailed;
    // The pixels came from calloc and the header from new, so each needs its own release. Clearing
    // the caller's pointer makes a repeated call return kFailed instead of freeing twice.
    std::free((*image)->pixels);
    delete *image;
    *image = nullptr;
    return framevat::kOk;
}

// Defines an exported function under the bare C name, so looking up the symbol succeeds. It reads
// no arguments and writes no outputs; callers learn the outcome from the result alone.
#define FRAMEVAT_NOT_AVAILABLE(name) \
    extern "C" QZ_EXPORT int name() { return framevat::kNotAvailable; }
FRAMEVAT_NOT_AVAILABLE(OmbrCreate)
FRAMEVAT_NOT_AVAILABLE(Dib2Ombr)
FRAMEVAT_NOT_AVAILABLE(Ombr2Dib)
FRAMEVAT_NOT_AVAILABLE(OmbrFillColor)
FRAMEVAT_NOT_AVAILABLE(OmbrGetInfo)
FRAMEVAT_NOT_AVAILABLE(OmbrLockData)
FRAMEVAT_NOT_AVAILABLE(OmbrUnlockData)
FRAMEVAT_NOT_AVAILABLE(OmbrResize)
FRAMEVAT_NOT_AVAILABLE(OmbrResizeFit)
FRAMEVAT_NOT_AVAILABLE(OmbrClone)
FRAMEVAT_NOT_AVAILABLE(OmbrCopy)
FRAMEVAT_NOT_AVAILABLE(OmbrBlt)
FRAMEVAT_NOT_AVAILABLE(OmbrComposition1)
FRAMEVAT_NOT_AVAILABLE(OmbrComposition3)
FRAMEVAT_NOT_AVAILABLE(OmbrComposition_s)
FRAMEVAT_NOT_AVAILABLE(OmbrSetAlphaS)
FRAMEVAT_NOT_AVAILABLE(OmbrSetAlpha)
FRAMEVAT_NOT_AVAILABLE(OMBRWarpPerspectiveQ)
FRAMEVAT_NOT_AVAILABLE(OmbrBlur)
FRAMEVAT_NOT_AVAILABLE(OmbrDrawToHDC)
FRAMEVAT_NOT_AVAILABLE(OMBRRotate3D)
