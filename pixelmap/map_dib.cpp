// MapDib records: creation, clearing, filling with a new map of any kind, and the packed DIBs of the
// MapKindHDib kind.
#include "pixelmap/map_view.h"
#include "pixelmap/ombr_binding.h"
#include "pixelmap/rastrum.h"

#include <cstdlib>
#include <new>

using namespace pixelmap;

namespace {

// The layout and the memory buffer format of a new map of `bits` per pixel.
struct DepthTraits {
    std::uint32_t layout;
    std::uint32_t bufferFormat;
};

// Both makers of maps gate their depths here: any other depth returns false and leaves traits
// untouched. A new 16-bit memory buffer is 555, even when CloneMapDib fills it from a 565 map.
bool depthTraits(int bits, DepthTraits& traits)
{
    switch (bits) {
    case 12: traits = {MapLayoutYV12, 0}; return true;
    case 16: traits = {MapLayout16Bit, PixelFormatRgb555}; return true;
    case 24: traits = {MapLayoutRgb24, PixelFormatRgb24}; return true;
    case 32: traits = {MapLayoutRgb32, PixelFormatRgb32}; return true;
    default: return false;
    }
}

// Undoes the way each kind was made; for memory maps newMemoryMap took the pixels from malloc and
// the record from new, so each goes back by its own route. A kind without a case, such as
// MapKindQTPixMap, is left alone.
void freeObject(std::uint32_t kind, void* object)
{
    switch (kind) {
    case MapKindDDSurface: static_cast<ddraw::IDirectDrawSurface*>(object)->Release(); break;
    case MapKindHDib: win::GlobalFree(static_cast<win::HGLOBAL>(object)); break;
    case MapKindMemory: {
        auto* info = static_cast<MapBufferInfo*>(object);
        std::free(info->data);
        delete info;
        break;
    }
    default: break;
    }
}

// A malloc'd buffer of width x height pixels of `bits` with its record; null on failure.
MapBufferInfo* newMemoryMap(int width, int height, int bits, std::uint32_t format)
{
    // Sizes are counted in bits because a 12-bit pixel is not a whole number of bytes: 640 x 480
    // gives 7680 bits a row, a pitch of 960 and 460800 bytes in all. The pitch must fit the
    // record's 32-bit field, hence the last test.
    std::size_t rowBits = 0, bytes = 0;
    if (__builtin_mul_overflow(std::size_t(width), std::size_t(bits), &rowBits) ||
        __builtin_mul_overflow(rowBits, std::size_t(height), &bytes) || rowBits / 8 > UINT32_MAX)
        return nullptr;
    void* pixels = std::malloc(bytes / 8);
    if (!pixels) return nullptr;
    MapBufferInfo* info = MakeBufferInfo(pixels, std::uint32_t(width), std::uint32_t(height),
                                         std::uint32_t(rowBits / 8), format, 0);
    // MakeBufferInfo leaves the pixels to its caller when it fails, so they are freed here.
    if (!info) std::free(pixels);
    return info;
}

}  // namespace

extern "C" {

MapDib* CreateNewMapDib()
{
    return new (std::nothrow) MapDib{};
}

void FreeMapDib(MapDib* record, int freeData)
{
    if (!record) return;
    if (freeData) ClearMapDibData(record);
    delete record;
}

// An object the record does not own is forgotten, not freed: the record is zeroed either way, and
// a second call then finds nothing to free.
void ClearMapDibData(MapDib* record)
{
    if (!record) return;
    if (record->object && record->ownsObject) {
        if (record->kind == MapKindOmbr) {
            const OmbrLibrary* ombr = BoundOmbrLibrary();
            if (!ombr) return;  // the image cannot be freed without its library: the record keeps it
            auto image = static_cast<OmbrImage*>(record->object);
            ombr->free()(&image);
        } else {
            freeObject(record->kind, record->object);
        }
    }
    *record = MapDib{};
}

int FillMapDibWithNewMap(MapDib* record, MapKind kind, int width, int height, int bitsPerPixel, int aspectX,
                         int aspectY)
{
    if (!record) return 0;
    // Clearing comes before the checks on kind, depth and size, so a refused call does not bring
    // the old map back.
    ClearMapDibData(record);
    DepthTraits traits{};
    void* object = nullptr;
    switch (kind) {
    case MapKindOmbr:
    case MapKindDDSurface:
    case MapKindHDib:
    case MapKindMemory: break;
    default: return 0;  // no storage of that kind can be made: the record stays cleared
    }
    if (!depthTraits(bitsPerPixel, traits) || width <= 0 || height <= 0) return 0;
    switch (kind) {
    case MapKindOmbr: {
        const OmbrLibrary* ombr = BoundOmbrLibrary();
        if (!ombr) return 0;
        OmbrImage* image = nullptr;
        ombr->create0()(width, height, bitsPerPixel, &image);
        object = image;
        break;
    }
    case MapKindDDSurface: {
        if (bitsPerPixel == 12) {
            object = DDCreateYv12Surface(width, height, 1);
        } else {
            ddraw::IDirectDrawSurface* surface = nullptr;
            DDCreateSurface(width, height, bitsPerPixel, 1, &surface);
            object = surface;
        }
        break;
    }
    case MapKindHDib: object = CreateDIB(width, height, bitsPerPixel); break;
    default: object = newMemoryMap(width, height, bitsPerPixel, traits.bufferFormat); break;
    }
    if (!object) return 0;
    // The fields are written only once the object exists. fieldOrder is not among them and keeps
    // the 0 left by clearing.
    record->kind = kind;
    record->ownsObject = 1;
    record->layout = traits.layout;
    record->width = std::uint32_t(width);
    record->height = std::uint32_t(height);
    record->aspectX = std::uint32_t(aspectX);
    record->aspectY = std::uint32_t(aspectY);
    record->object = object;
    return 1;
}

}  // extern "C"

// Returns an unlocked movable block that the caller owns: the header, then zeroed pixels. The
// positive biHeight makes the rows bottom-up.
win::HGLOBAL CreateDIB(int width, int height, int bitsPerPixel)
{
    DepthTraits traits{};
    if (!depthTraits(bitsPerPixel, traits) || width <= 0 || height <= 0) return nullptr;
    // Rows are padded to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // units, so 12 bytes.
    const std::size_t pitch = (std::size_t(width) * std::size_t(bitsPerPixel) + 31) / 32 * 4;
    std::size_t imageSize = 0, total = 0;
    if (__builtin_mul_overflow(pitch, std::size_t(height), &imageSize) || imageSize > UINT32_MAX ||
        __builtin_add_overflow(imageSize, sizeof(win::BITMAPINFOHEADER), &total))
        return nullptr;
    // Zeroing also leaves biClrUsed at 0, so inspectDib later finds the pixels straight after the
    // header.
    win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, total);
    auto* header = static_cast<win::BITMAPINFOHEADER*>(win::GlobalLock(block));
    if (!header) return nullptr;
    header->biSize = sizeof(win::BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = static_cast<win::WORD>(bitsPerPixel);
    header->biCompression = win::BI_RGB;
    header->biSizeImage = static_cast<win::DWORD>(imageSize);
    win::GlobalUnlock(block);
    return block;
}
