// The DirectDraw interfaces as far as the system uses them: display objects that create off-screen
// surfaces, and surfaces that can be described, locked and colour-filled. The objects behind them are
// software surfaces in memory (libddraw.so), which are never lost.
//
// The descriptions hold a pointer (lpSurface), so they are laid out with pointer-sized fields and
// told apart by dwSize = sizeof(the record), never by their 32-bit byte counts.
#pragma once

#include "platform/win/guid.h"
#include "platform/win/types.h"

#include <cstdint>

namespace ddraw {

using win::DWORD;
using win::HRESULT;
using win::LONG;
using win::RECT;
using ULONG = std::uint32_t;
using HWND = void*;

// Results of the DirectDraw family.
inline constexpr HRESULT DDERR_INVALIDPARAMS = win::E_INVALIDARG;
inline constexpr HRESULT DDERR_OUTOFMEMORY = win::E_OUTOFMEMORY;
inline constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT DDERR_INVALIDPIXELFORMAT = static_cast<HRESULT>(0x88760091u);
inline constexpr HRESULT DDERR_INVALIDRECT = static_cast<HRESULT>(0x88760096u);
inline constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x887601E6u);
inline constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);

// Cooperative levels.
inline constexpr DWORD DDSCL_FULLSCREEN = 0x1;
inline constexpr DWORD DDSCL_NORMAL = 0x8;
inline constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

// Surface description flags.
inline constexpr DWORD DDSD_CAPS = 0x1;
inline constexpr DWORD DDSD_HEIGHT = 0x2;
inline constexpr DWORD DDSD_WIDTH = 0x4;
inline constexpr DWORD DDSD_PITCH = 0x8;
inline constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
inline constexpr DWORD DDSD_LPSURFACE = 0x800;

// Surface capabilities.
inline constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
inline constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
inline constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;

// Pixel format flags.
inline constexpr DWORD DDPF_RGB = 0x40;
inline constexpr DWORD DDPF_PALETTEINDEXED4 = 0x8;
inline constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
inline constexpr DWORD DDPF_PALETTEINDEXED1 = 0x800;
inline constexpr DWORD DDPF_PALETTEINDEXED2 = 0x1000;

// Lock and blit flags.
inline constexpr DWORD DDLOCK_WAIT = 0x1;
inline constexpr DWORD DDBLT_COLORFILL = 0x400;
inline constexpr DWORD DDBLT_WAIT = 0x1000000;

struct DDPIXELFORMAT {
    DWORD dwSize = sizeof(DDPIXELFORMAT);
    DWORD dwFlags = 0;
    DWORD dwFourCC = 0;
    DWORD dwRGBBitCount = 0;
    DWORD dwRBitMask = 0;
    DWORD dwGBitMask = 0;
    DWORD dwBBitMask = 0;
    DWORD dwRGBAlphaBitMask = 0;
};
static_assert(sizeof(DDPIXELFORMAT) == 32);

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue = 0;
    DWORD dwColorSpaceHighValue = 0;
};

struct DDSCAPS {
    DWORD dwCaps = 0;
};

struct DDSCAPS2 {
    DWORD dwCaps = 0;
    DWORD dwCaps2 = 0;
    DWORD dwCaps3 = 0;
    DWORD dwCaps4 = 0;
};

// The description of a surface, of the older (DDSURFACEDESC) and the newer (DDSURFACEDESC2)
// interface; they differ only in the capabilities at the end.
template <typename Caps>
struct SurfaceDescription {
    DWORD dwSize = sizeof(SurfaceDescription);
    DWORD dwFlags = 0;
    DWORD dwHeight = 0;
    DWORD dwWidth = 0;
    LONG lPitch = 0;
    DWORD dwBackBufferCount = 0;
    DWORD dwRefreshRate = 0;
    DWORD dwAlphaBitDepth = 0;
    DWORD dwReserved = 0;
    void* lpSurface = nullptr;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    Caps ddsCaps;
    DWORD dwTextureStage = 0;  // used by the newer interface only
};
using DDSURFACEDESC = SurfaceDescription<DDSCAPS>;
using DDSURFACEDESC2 = SurfaceDescription<DDSCAPS2>;
static_assert(sizeof(DDSURFACEDESC) != sizeof(DDSURFACEDESC2));

// The blit effects record; a colour fill reads only dwFillColor.
struct DDBLTFX {
    DWORD dwSize = sizeof(DDBLTFX);
    DWORD dwDDFX = 0;
    DWORD dwROP = 0;
    DWORD dwFillColor = 0;
};

// A surface; Desc is the description of its interface, Self the interface itself.
template <typename Desc, typename Self>
class SurfaceInterface {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetSurfaceDesc(Desc* desc) = 0;
    // Locks the rectangle (null: the whole surface); desc receives the size, pitch, format and the
    // address of the rectangle's first pixel.
    virtual HRESULT Lock(const RECT* rect, Desc* desc, DWORD flags, void* event) = 0;
    virtual HRESULT Unlock(const RECT* rect) = 0;
    // Only DDBLT_COLORFILL is served: fills the rectangle (null: the whole surface) with dwFillColor.
    virtual HRESULT Blt(const RECT* dst, Self* src, const RECT* srcRect, DWORD flags, DDBLTFX* fx) = 0;

protected:
    ~SurfaceInterface() = default;
};

// A display object that creates surfaces of its interface.
template <typename Desc, typename Surface>
class DisplayInterface {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
    virtual HRESULT CreateSurface(Desc* desc, Surface** out, void* outer) = 0;
    virtual HRESULT GetDisplayMode(Desc* desc) = 0;

protected:
    ~DisplayInterface() = default;
};

// The older and the newer interface.
class IDirectDrawSurface : public SurfaceInterface<DDSURFACEDESC, IDirectDrawSurface> {};
class IDirectDrawSurface7 : public SurfaceInterface<DDSURFACEDESC2, IDirectDrawSurface7> {};
class IDirectDraw : public DisplayInterface<DDSURFACEDESC, IDirectDrawSurface> {};
class IDirectDraw7 : public DisplayInterface<DDSURFACEDESC2, IDirectDrawSurface7> {};

// {15E65EC0-3B9C-11D2-B92F-00609797EA5B}
inline constexpr win::GUID IID_IDirectDraw7{0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

// The library's entries, looked up by name after loading it.
using DirectDrawCreateFn = HRESULT (*)(win::GUID* driver, IDirectDraw** out, void* outer);
using DirectDrawCreateExFn = HRESULT (*)(win::GUID* driver, void** out, const win::GUID& iid, void* outer);
// Sets the pixel format that GetDisplayMode reports (the software display is 32-bit RGB by default).
using DirectDrawSetDisplayFormatFn = void (*)(const DDPIXELFORMAT* format);

inline constexpr const char* kLibraryFileName = "libddraw.so";

}  // namespace ddraw
