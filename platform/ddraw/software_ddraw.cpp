// Software DirectDraw: display objects and off-screen surfaces held in ordinary memory. Surfaces are
// never lost, every video-memory request is served from system memory, and the display's pixel
// format is a process-wide setting (32-bit RGB unless set otherwise).
#include "platform/ddraw/ddraw.h"
#include "platform/win/export.h"

#include <atomic>
#include <cstring>
#include <new>
#include <vector>

namespace ddraw {
namespace {

constexpr DWORD kDisplayWidth = 1920;
constexpr DWORD kDisplayHeight = 1080;
// Bounds a row to 32768 * 4 = 131072 bytes, so sides and pitch fit the signed LONG fields.
constexpr DWORD kMaxSide = 1u << 15;

DDPIXELFORMAT rgbFormat(DWORD bits, DWORD r, DWORD g, DWORD b)
{
    DDPIXELFORMAT f;
    f.dwFlags = DDPF_RGB;
    f.dwRGBBitCount = bits;
    f.dwRBitMask = r;
    f.dwGBitMask = g;
    f.dwBBitMask = b;
    return f;
}

// Returned by reference so that DirectDrawSetDisplayFormat can overwrite it; CreateSurface and
// GetDisplayMode copy from it.
DDPIXELFORMAT& displayFormat()
{
    static DDPIXELFORMAT format = rgbFormat(32, 0xFF0000, 0xFF00, 0xFF);
    return format;
}

// The size tells the record types apart: a description of the other interface has a different
// dwSize and is refused before its fields are touched.
template <typename Desc>
bool sizedRight(const Desc* desc)
{
    return desc && desc->dwSize == sizeof(Desc);
}

// Empty rectangles pass, so locking or filling one succeeds. The signs are checked before the
// casts, since a negative edge would become a huge unsigned number.
bool insideSurface(const RECT& r, DWORD width, DWORD height)
{
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom &&
           static_cast<DWORD>(r.right) <= width && static_cast<DWORD>(r.bottom) <= height;
}

// The pixels of one surface and its lock count.
class SurfaceStore {
public:
    // Returns null for a zero or oversized side, for pixels that are not 1 to 4 whole bytes, and
    // when memory runs out. The caller owns the result.
    static SurfaceStore* create(DWORD width, DWORD height, const DDPIXELFORMAT& format, DWORD caps)
    {
        const DWORD bits = format.dwRGBBitCount;
        if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return nullptr;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
        auto* store = new (std::nothrow) SurfaceStore;
        if (!store) return nullptr;
        store->width = width;
        store->height = height;
        store->format = format;
        store->caps = (caps & ~DDSCAPS_VIDEOMEMORY) | DDSCAPS_SYSTEMMEMORY;
        // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes, and (15 +
        // 3) & ~3 gives 16.
        store->pitch = (static_cast<std::size_t>(width) * (bits / 8) + 3) & ~std::size_t(3);
        // The nothrow new above does not cover the vector, which still throws, so the exception is
        // turned into a null result here.
        try {
            store->pixels.assign(store->pitch * height, 0);
        } catch (const std::bad_alloc&) {
            delete store;
            return nullptr;
        }
        return store;
    }

    // Overwrites dwFlags and leaves lpSurface alone, which is why lock adds its flag and address
    // after this call.
    template <typename Desc>
    void describe(Desc* desc) const
    {
        desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
        desc->dwWidth = width;
        desc->dwHeight = height;
        desc->lPitch = static_cast<LONG>(pitch);
        desc->ddpfPixelFormat = format;
        desc->ddsCaps.dwCaps = caps;
    }

    // Locks are counted, not exclusive: a second lock succeeds and needs its own unlock. The count
    // rises after the checks, so a refused lock needs none.
    template <typename Desc>
    HRESULT lock(const RECT* rect, Desc* desc)
    {
        if (!sizedRight(desc)) return DDERR_INVALIDPARAMS;
        const RECT area = rect ? *rect : RECT{0, 0, LONG(width), LONG(height)};
        if (!insideSurface(area, width, height)) return DDERR_INVALIDRECT;
        describe(desc);
        desc->dwFlags |= DDSD_LPSURFACE;
        // On a 100-pixel-wide, 32-bit surface the pitch is 400, so a rectangle at left 10, top 2
        // starts at byte 2 * 400 + 10 * 4 = 840.
        desc->lpSurface = pixels.data() + area.top * pitch + area.left * (format.dwRGBBitCount / 8);
        ++lockCount;
        return win::S_OK;
    }

    HRESULT unlock()
    {
        if (lockCount == 0) return DDERR_NOTLOCKED;
        --lockCount;
        return win::S_OK;
    }

    HRESULT fill(const RECT* rect, DWORD flags, const DDBLTFX* fx)
    {
        if (!(flags & DDBLT_COLORFILL)) return DDERR_UNSUPPORTED;
        if (!sizedRight(fx)) return DDERR_INVALIDPARAMS;
        const RECT area = rect ? *rect : RECT{0, 0, LONG(width), LONG(height)};
        if (!insideSurface(area, width, height)) return DDERR_INVALIDRECT;
        const std::size_t bytes = format.dwRGBBitCount / 8;
        unsigned char value[4];
        // Splits the colour with the lowest byte first, and the loop below copies as many bytes as
        // a pixel has. For 24 bits, 0x112233 is stored as 33 22 11; for 16 bits, 0xF800 is stored
        // as 00 F8.
        for (std::size_t i = 0; i < 4; ++i) value[i] = static_cast<unsigned char>(fx->dwFillColor >> (8 * i));
        for (LONG y = area.top; y < area.bottom; ++y) {
            unsigned char* p = pixels.data() + y * pitch + area.left * bytes;
            for (LONG x = area.left; x < area.right; ++x, p += bytes) std::memcpy(p, value, bytes);
        }
        return win::S_OK;
    }

private:
    DWORD width = 0;
    DWORD height = 0;
    DDPIXELFORMAT format;
    DWORD caps = 0;
    std::size_t pitch = 0;
    std::vector<unsigned char> pixels;
    unsigned lockCount = 0;
};

// Reference counting shared by the four interfaces.
template <typename Interface>
class Counted : public Interface {
public:
    ULONG AddRef() override { return ++refs; }
    // The new count is kept in a local because the object, and refs with it, may be gone by the
    // return.
    ULONG Release() override
    {
        const ULONG left = --refs;
        if (left == 0) delete this;
        return left;
    }

protected:
    // Virtual so that delete this runs the derived destructor, which frees a surface's store; the
    // interfaces have no virtual destructor of their own.
    virtual ~Counted() = default;

private:
    // Starts at 1, the reference handed to whoever created the object.
    std::atomic<ULONG> refs{1};
};

template <typename Interface, typename Desc>
class SoftwareSurface final : public Counted<Interface> {
public:
    // Takes ownership of the store, which lives exactly as long as the surface.
    explicit SoftwareSurface(SurfaceStore* store) : store(store) {}
    ~SoftwareSurface() override { delete store; }

    HRESULT GetSurfaceDesc(Desc* desc) override
    {
        if (!sizedRight(desc)) return DDERR_INVALIDPARAMS;
        store->describe(desc);
        return win::S_OK;
    }
    // The flags and the event are ignored, as a lock has nothing to wait for.
    HRESULT Lock(const RECT* rect, Desc* desc, DWORD, void*) override { return store->lock(rect, desc); }
    HRESULT Unlock(const RECT*) override { return store->unlock(); }
    HRESULT Blt(const RECT* dst, Interface* src, const RECT*, DWORD flags, DDBLTFX* fx) override
    {
        if (src) return DDERR_UNSUPPORTED;
        return store->fill(dst, flags, fx);
    }

private:
    SurfaceStore* store;
};

template <typename Interface, typename Desc, typename SurfaceInterface>
class SoftwareDirectDraw final : public Counted<Interface> {
public:
    HRESULT SetCooperativeLevel(HWND, DWORD level) override
    {
        // Exclusive and fullscreen must come together, and without them normal is required: 0x11
        // and 0x8 pass, while 0x10, 0x1 and 0 are refused. The level is checked but not stored.
        const bool exclusive = level & DDSCL_EXCLUSIVE;
        if (exclusive != bool(level & DDSCL_FULLSCREEN)) return DDERR_INVALIDPARAMS;
        if (!exclusive && !(level & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
        return win::S_OK;
    }

    HRESULT CreateSurface(Desc* desc, SurfaceInterface** out, void* outer) override
    {
        if (!out) return DDERR_INVALIDPARAMS;
        *out = nullptr;
        // The out pointer was cleared first, so a caller sees null after the failures from here
        // on.
        if (outer || !sizedRight(desc)) return DDERR_INVALIDPARAMS;
        const DWORD needed = DDSD_WIDTH | DDSD_HEIGHT;
        if ((desc->dwFlags & needed) != needed) return DDERR_INVALIDPARAMS;
        // The format is copied into the surface, so a later change of the display format leaves
        // existing surfaces as they are.
        const DDPIXELFORMAT format = (desc->dwFlags & DDSD_PIXELFORMAT) ? desc->ddpfPixelFormat : displayFormat();
        if (format.dwSize != sizeof(DDPIXELFORMAT)) return DDERR_INVALIDPIXELFORMAT;
        SurfaceStore* store = SurfaceStore::create(desc->dwWidth, desc->dwHeight, format, desc->ddsCaps.dwCaps);
        if (!store) return DDERR_INVALIDPIXELFORMAT;
        auto* surface = new (std::nothrow) SoftwareSurface<SurfaceInterface, Desc>(store);
        if (!surface) {
            // No surface took the store over, so it must be freed here.
            delete store;
            return DDERR_OUTOFMEMORY;
        }
        *out = surface;
        return win::S_OK;
    }

    HRESULT GetDisplayMode(Desc* desc) override
    {
        if (!sizedRight(desc)) return DDERR_INVALIDPARAMS;
        desc->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
        desc->dwWidth = kDisplayWidth;
        desc->dwHeight = kDisplayHeight;
        desc->ddpfPixelFormat = displayFormat();
        // With the default 32-bit format this is 1920 * 4 = 7680 bytes.
        desc->lPitch = static_cast<LONG>(kDisplayWidth * (displayFormat().dwRGBBitCount / 8));
        return win::S_OK;
    }
};

using DirectDraw = SoftwareDirectDraw<IDirectDraw, DDSURFACEDESC, IDirectDrawSurface>;
using DirectDraw7 = SoftwareDirectDraw<IDirectDraw7, DDSURFACEDESC2, IDirectDrawSurface7>;

}  // namespace
}  // namespace ddraw

using namespace ddraw;

extern "C" QZ_EXPORT HRESULT DirectDrawCreate(win::GUID* driver, IDirectDraw** out, void* outer)
{
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (driver || outer) return DDERR_INVALIDPARAMS;  // only the default display driver exists
    *out = new (std::nothrow) DirectDraw;
    return *out ? win::S_OK : DDERR_OUTOFMEMORY;
}

extern "C" QZ_EXPORT HRESULT DirectDrawCreateEx(win::GUID* driver, void** out, const win::GUID& iid, void* outer)
{
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (driver || outer) return DDERR_INVALIDPARAMS;
    if (!(iid == IID_IDirectDraw7)) return win::E_NOINTERFACE;
    // Held as IDirectDraw7* before it becomes void*, so the caller can cast the untyped pointer
    // back to that interface.
    IDirectDraw7* object = new (std::nothrow) DirectDraw7;
    *out = object;
    return object ? win::S_OK : DDERR_OUTOFMEMORY;
}

extern "C" QZ_EXPORT void DirectDrawSetDisplayFormat(const DDPIXELFORMAT* format)
{
    // Null restores the default format.
    displayFormat() = format ? *format : rgbFormat(32, 0xFF0000, 0xFF00, 0xFF);
}
