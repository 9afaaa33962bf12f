/*
 * Turns maps from five kinds of storage into one view that operations can walk row by row. In
 * LockMapView a branch for the kind opens the storage and fills a Storage record; shared code then
 * applies the rectangle, refuses what cannot be walked and fills the view. A lock taken on the way
 * stays held until UnlockMapView, or is released at once on failure. SetViewFlip and FlipForPair
 * afterwards change only the walking order. GetMapInfo uses the same readers but leaves no lock of
 * its own behind.
 */
#include "pixelmap/map_view.h"

#include "platform/ddraw/ddraw.h"
#include "platform/framevat/framevat.h"
#include "platform/quicktime/quicktime.h"
#include "platform/win/global_memory.h"

#include <new>

namespace pixelmap {
namespace {

using win::RECT;

// What one kind's lock found: the stored pixels of the whole map and the format.
struct Storage {
    std::uint8_t* data = nullptr;  // the map's first pixel
    std::uint32_t width = 0;       // of the whole map
    std::uint32_t height = 0;
    std::uint32_t pitch = 0;
    int format = 0;
    std::size_t bytes = 0;         // of the storage from `data` on
};

// The bytes that the rows of a map occupy when nothing more is known of its storage.
std::size_t rowBytes(const Storage& s)
{
    // The last row counts without its padding, and height 0 is caught before height - 1 could
    // wrap. A 3 x 2 map of 24 bits at pitch 12 gives 12 + 9 = 21, less than the full 24, so its
    // view gets wholeRows false.
    return s.height ? std::size_t(s.pitch) * (s.height - 1) + std::size_t(s.width) * BytesPerPixel(s.format) : 0;
}

constexpr std::uint32_t kMask565[3] = {0xF800, 0x7E0, 0x1F};
constexpr std::uint32_t kMask555[3] = {0x7C00, 0x3E0, 0x1F};

// The 16-bit format named by three colour masks, or 0 for masks outside the two accepted sets.
int format16FromMasks(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    if (r == kMask565[0] && g == kMask565[1] && b == kMask565[2]) return PixelFormatRgb565;
    if (r == kMask555[0] && g == kMask555[1] && b == kMask555[2]) return PixelFormatRgb555;
    return 0;
}

// An empty rectangle passes here and falls to the size test in LockMapView. The signed tests come
// first: they prove right and bottom non-negative before the casts.
bool rectInside(const RECT& r, std::uint32_t width, std::uint32_t height)
{
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom &&
           static_cast<std::uint32_t>(r.right) <= width && static_cast<std::uint32_t>(r.bottom) <= height;
}

// --- surfaces ---------------------------------------------------------------------------------

int surfaceFormat(const ddraw::DDPIXELFORMAT& pf)
{
    // Only 16-bit pixels need their masks; other depths divide into format codes, 24 giving 3 and
    // 32 giving 4. A result of 0 means unknown masks or fewer than 8 bits, so callers look at the
    // bit count again.
    if (pf.dwRGBBitCount == 16) return format16FromMasks(pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask);
    return static_cast<int>(pf.dwRGBBitCount / 8);
}

bool lockSurface(ddraw::IDirectDrawSurface* surface, const RECT* rect, ddraw::DDSURFACEDESC& desc)
{
    return surface && win::Succeeded(surface->Lock(rect, &desc, ddraw::DDLOCK_WAIT, nullptr));
}

// --- packed DIBs --------------------------------------------------------------------------------

// The layout of a locked packed DIB, checked against its block; false when malformed.
bool inspectDib(const void* block, std::size_t blockSize, Storage& out, std::int32_t& storedHeight)
{
    if (blockSize < sizeof(win::BITMAPINFOHEADER)) return false;
    const auto* header = static_cast<const win::BITMAPINFOHEADER*>(block);
    if (header->biSize < sizeof(win::BITMAPINFOHEADER) || header->biSize > blockSize) return false;
    if (header->biWidth <= 0 || header->biBitCount == 0 || header->biBitCount > 32) return false;
    // 64-bit arithmetic keeps a huge biClrUsed from wrapping, so the size test below can refuse
    // it. With 256 palette entries the pixels begin at 40 + 1024 = 1064.
    std::uint64_t pixelOffset = sizeof(win::BITMAPINFOHEADER) + 4ull * header->biClrUsed;
    int format = header->biBitCount / 8;
    if (header->biBitCount == 16) {
        // Without masks, 16 bits means 555. With BI_BITFIELDS three 4-byte masks follow the
        // header: a 40-byte header puts them at 40 and the pixels at 52. The block's length is
        // checked before they are read.
        format = PixelFormatRgb555;
        if (header->biCompression == win::BI_BITFIELDS) {
            if (std::uint64_t(header->biSize) + 12 > blockSize) return false;
            const auto* masks = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(block) + header->biSize);
            format = format16FromMasks(masks[0], masks[1], masks[2]);
            if (format == 0) return false;
            pixelOffset = std::uint64_t(header->biSize) + 12;
        }
    }
    const std::uint64_t pitch = ((std::uint64_t(header->biWidth) * header->biBitCount + 31) / 32) * 4;
    // A negative height marks a top-down DIB. It is widened before the sign changes, because the
    // lowest 32-bit value has no positive 32-bit counterpart. With the pitch held to 32 bits on
    // the next line, the product cannot overflow.
    const std::uint64_t rows = header->biHeight < 0 ? -std::int64_t(header->biHeight) : header->biHeight;
    if (pitch > UINT32_MAX || pixelOffset + pitch * rows > blockSize) return false;
    out.data = const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(block)) + pixelOffset;
    out.width = static_cast<std::uint32_t>(header->biWidth);
    out.height = static_cast<std::uint32_t>(rows);
    out.pitch = static_cast<std::uint32_t>(pitch);
    out.format = format;
    out.bytes = blockSize - pixelOffset;
    // Storage holds the row count without its sign, so the sign travels separately: LockMapView
    // uses it to spot a top-down DIB, and GetMapInfo reports it.
    storedHeight = header->biHeight;
    return true;
}

// --- the other kinds ------------------------------------------------------------------------------

bool readOmbr(const OmbrImage* image, Storage& out)
{
    if (!image || image->sampleBits != 8) return false;
    out.data = static_cast<std::uint8_t*>(image->pixels);
    out.width = image->width;
    out.height = image->height;
    out.pitch = image->pitch;
    out.format = image->format == 2 ? PixelFormatRgb565 : static_cast<int>(image->format);
    const std::size_t w = image->width, h = image->height;
    // Format 1 is counted as a full plane and two of half width and half height: 640 x 480 gives
    // 307200 + 153600 = 460800 bytes.
    out.bytes = image->format == 1 ? w * h + 2 * (w / 2) * (h / 2) : rowBytes(out);
    return true;
}

int pixMapFormat(const qt::PixMap& map)
{
    const int format = map.pixelSize / 8;
    return format == 2 ? PixelFormatRgb565 : format;
}

std::uint32_t pixMapPitch(const qt::PixMap& map)
{
    // The upper two bits of rowBytes are not part of the length: 0x8A00 becomes 0xA00, or 2560
    // bytes.
    return static_cast<std::uint16_t>(map.rowBytes) & 0x3FFF;
}

void release(std::uint32_t kind, void* object)
{
    switch (kind) {
    case MapKindHDib: win::GlobalUnlock(static_cast<win::HGLOBAL>(object)); break;
    case MapKindDDSurface: static_cast<ddraw::IDirectDrawSurface*>(object)->Unlock(nullptr); break;
    case MapKindQTPixMap: qt::UnlockPixels(static_cast<qt::PixMapHandle>(object)); break;
    default: break;
    }
}

}  // namespace

// On failure kind and param are still set but object stays null, which is how callers tell. The
// view is overwritten without being unlocked, so it must not hold a lock on entry.
void LockMapView(MapView& view, void* object, std::uint32_t kind, std::int32_t param, const RECT* rect, bool wholeSurface)
{
    view = MapView{};
    view.kind = kind;
    view.param = param;
    Storage s;
    std::uint32_t lockedKind = kind;
    bool held = false;  // the storage holds a lock that must be released on failure
    bool ok = false;
    bool areaFromRect = true;  // kinds whose lock did not apply the rectangle themselves

    switch (kind) {
    case MapKindOmbr: ok = readOmbr(static_cast<const OmbrImage*>(object), s); break;
    case MapKindDDSurface: {
        // The whole surface is locked; a rectangle is applied below like any other kind's, except
        // that a whole-surface view keeps the surface's first pixel.
        auto* surface = static_cast<ddraw::IDirectDrawSurface*>(object);
        ddraw::DDSURFACEDESC desc;
        if (!lockSurface(surface, nullptr, desc)) break;
        held = true;
        s.data = static_cast<std::uint8_t*>(desc.lpSurface);
        s.width = desc.dwWidth;
        // The doubled height is how the picture is read, while the byte count below uses the real
        // one. A 640 x 240 RGB24 surface at pitch 1920 becomes 480 rows over 460800 bytes, and
        // wholeRows comes out false.
        s.height = wholeSurface ? 2 * desc.dwHeight : desc.dwHeight;
        s.pitch = static_cast<std::uint32_t>(desc.lPitch);
        s.format = surfaceFormat(desc.ddpfPixelFormat);
        s.bytes = std::size_t(s.pitch) * desc.dwHeight;
        ok = s.format != 0 || desc.ddpfPixelFormat.dwRGBBitCount != 16;
        areaFromRect = !wholeSurface;
        break;
    }
    case MapKindHDib: {
        auto block = static_cast<win::HGLOBAL>(object);
        void* header = win::GlobalLock(block);
        if (!header) break;
        held = true;
        std::int32_t storedHeight = 0;
        ok = inspectDib(header, win::GlobalSize(block), s, storedHeight);
        // A top-down DIB has no area of its own: only a rectangle gives it one.
        if (ok && storedHeight < 0 && !rect) s.height = 0;
        break;
    }
    // A pixmap that is refused below is unlocked as well, so the caller must not unlock it after a
    // failure.
    case MapKindQTPixMap: {
        auto handle = static_cast<qt::PixMapHandle>(object);
        held = handle != nullptr;  // the caller locked the pixels; they are unlocked exactly once
        if (!handle || !*handle) break;
        const qt::PixMap& map = **handle;
        const auto& b = map.bounds;
        if (b.right < b.left || b.bottom < b.top) break;
        s.format = pixMapFormat(map);
        s.pitch = pixMapPitch(map);
        s.width = static_cast<std::uint32_t>(b.right - b.left);
        s.height = static_cast<std::uint32_t>(b.bottom - b.top);
        s.data = static_cast<std::uint8_t*>(map.baseAddr);
        if (rect) {
            // The rectangle is in the bounds' coordinates and must lie inside them, edges in order.
            if (rect->left < b.left || rect->top < b.top || rect->right > b.right || rect->bottom > b.bottom ||
                rect->left > rect->right || rect->top > rect->bottom)
                break;
        } else {
            s.data += BytesPerPixel(s.format) * b.left + std::ptrdiff_t(b.top) * s.pitch;
        }
        ok = s.data != nullptr;
        if (ok && rect) {
            s.data += BytesPerPixel(s.format) * rect->left + std::ptrdiff_t(rect->top) * s.pitch;
            s.width = static_cast<std::uint32_t>(rect->right - rect->left);
            s.height = static_cast<std::uint32_t>(rect->bottom - rect->top);
            // The rectangle is used up, and clearing it keeps the shared code below from applying
            // it twice. fullWidth then stays true, so wholeRows rests on rowBytes, which reaches
            // pitch times height only when a row fills its pitch.
            rect = nullptr;
        }
        s.bytes = rowBytes(s);
        break;
    }
    case MapKindMemory: {
        const auto* info = static_cast<const MapBufferInfo*>(object);
        if (!info) break;
        s.data = static_cast<std::uint8_t*>(info->data);
        s.width = info->width;
        s.height = info->height;
        s.pitch = info->pitch;
        s.format = static_cast<int>(info->format);
        s.bytes = std::size_t(s.pitch) * s.height;  // the record's buffer holds its rows at their pitch
        // FlipForPair goes by this tag, while UnlockMapView goes by the kind that was passed in.
        lockedKind = info->tag;
        ok = true;
        break;
    }
    default: return;  // no storage the toolkit can open
    }

    bool fullWidth = true;
    if (ok && rect) {
        fullWidth = rect->left == 0 && static_cast<std::uint32_t>(rect->right) == s.width;
        if (!rectInside(*rect, s.width, s.height)) {
            ok = false;
        } else {
            if (areaFromRect) {
                // For RGB24 at pitch 1920, left 10 and top 2 give 30 + 3840 = 3870 bytes. The
                // bytes left shrink by as much, stopping at 0 instead of wrapping.
                const std::size_t offset = BytesPerPixel(s.format) * std::size_t(rect->left) + std::size_t(rect->top) * s.pitch;
                s.data += offset;
                s.bytes = offset < s.bytes ? s.bytes - offset : 0;
            }
            s.width = static_cast<std::uint32_t>(rect->right - rect->left);
            s.height = static_cast<std::uint32_t>(rect->bottom - rect->top);
        }
    }
    // Operations walk rows with a signed 32-bit step.
    if (!ok || s.width < 1 || s.height < 1 || !s.data || s.pitch > std::uint32_t(INT32_MAX)) {
        // The view's object is still null here, so a later UnlockMapView, such as the one in
        // ScopedMapView's destructor, does not release the storage a second time.
        if (held) release(kind, object);
        return;
    }
    view.lockedKind = lockedKind;
    view.object = object;
    view.pitch = s.pitch;
    view.data = s.data;
    view.width = s.width;
    view.height = s.height;
    view.format = s.format;
    view.available = s.bytes;
    view.wholeRows = fullWidth && std::size_t(s.pitch) * s.height <= s.bytes;
    SetViewFlip(view, false);
}

void UnlockMapView(MapView& view)
{
    if (!IsMapViewLocked(view)) return;
    release(view.kind, view.object);
    // A null object makes a second unlock do nothing. data and firstRow keep their old addresses
    // and must not be used afterwards.
    view.object = nullptr;
    view.lockedKind = MapKindNone;
}

void SetViewFlip(MapView& view, bool bottomUp)
{
    if (bottomUp) {
        // The pitch is unsigned, so it is widened before the minus. With 3 rows at pitch 12 the
        // walk starts at data + 24 and steps by -12.
        view.rowStep = -std::ptrdiff_t(view.pitch);
        view.firstRow = view.data + std::ptrdiff_t(view.height - 1) * view.pitch;
    } else {
        view.rowStep = view.pitch;
        view.firstRow = view.data;
    }
}

// With a partner the view is turned only when exactly one of the two is a DIB; two DIBs already
// run the same way. The partner's rowStep is not read, so it must still be in storage order, as a
// fresh lock leaves it.
void FlipForPair(MapView& view, const MapView* partner)
{
    const bool viewIsDib = view.lockedKind == MapKindHDib;
    if (partner)
        SetViewFlip(view, viewIsDib != (partner->lockedKind == MapKindHDib));
    else
        SetViewFlip(view, viewIsDib);
}

// The out values are written only on success. A pixmap is read without being unlocked, unlike in
// LockMapView, so the caller's lock on it remains.
bool GetMapInfo(void* object, std::uint32_t kind, int& width, int& height, int& pitch, int& format)
{
    if (!object) return false;
    switch (kind) {
    case MapKindOmbr: {
        Storage s;
        if (!readOmbr(static_cast<const OmbrImage*>(object), s)) return false;
        width = int(s.width), height = int(s.height), pitch = int(s.pitch), format = s.format;
        return true;
    }
    case MapKindDDSurface: {
        auto* surface = static_cast<ddraw::IDirectDrawSurface*>(object);
        ddraw::DDSURFACEDESC desc;
        if (!lockSurface(surface, nullptr, desc)) return false;
        surface->Unlock(nullptr);
        const int f = surfaceFormat(desc.ddpfPixelFormat);
        if (f == 0 && desc.ddpfPixelFormat.dwRGBBitCount == 16) return false;
        width = int(desc.dwWidth), height = int(desc.dwHeight), pitch = int(desc.lPitch), format = f;
        return true;
    }
    case MapKindHDib: {
        auto block = static_cast<win::HGLOBAL>(object);
        void* header = win::GlobalLock(block);
        if (!header) return false;
        Storage s;
        std::int32_t storedHeight = 0;
        const bool ok = inspectDib(header, win::GlobalSize(block), s, storedHeight);
        win::GlobalUnlock(block);
        if (!ok) return false;
        width = int(s.width), height = storedHeight, pitch = int(s.pitch), format = s.format;
        return true;
    }
    case MapKindQTPixMap: {
        auto handle = static_cast<qt::PixMapHandle>(object);
        if (!*handle) return false;
        const qt::PixMap& map = **handle;
        width = map.bounds.right - map.bounds.left;
        height = map.bounds.bottom - map.bounds.top;
        pitch = int(pixMapPitch(map));
        format = pixMapFormat(map);
        return true;
    }
    case MapKindMemory: {
        const auto* info = static_cast<const MapBufferInfo*>(object);
        width = int(info->width), height = int(info->height), pitch = int(info->pitch), format = int(info->format);
        return true;
    }
    default: return false;
    }
}

// Stores the pointer without copying the pixels. On failure data still belongs to the caller. The
// tag comes from the member's default.
MapBufferInfo* MakeBufferInfo(void* data, std::uint32_t width, std::uint32_t height, std::uint32_t pitch,
                              std::uint32_t format, std::uint32_t flags)
{
    auto* info = new (std::nothrow) MapBufferInfo;
    if (!info) return nullptr;
    info->pitch = pitch;
    info->data = data;
    info->width = width;
    info->height = height;
    info->flags = flags;
    info->format = format;
    return info;
}

}  // namespace pixelmap
