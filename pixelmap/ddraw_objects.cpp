// The shared DirectDraw object, the newer-interface object, surface creation by depth, and surface
// queries and fills. The DirectDraw library is loaded on first need, so the toolkit loads without it.
// The objects are not guarded: callers serialise start, restart and end.
#include "pixelmap/ddraw_objects.h"
#include "pixelmap/module_folder.h"
#include "pixelmap/rastrum.h"

#include <bit>

using namespace ddraw;
using win::E_FAIL;
using win::E_INVALIDARG;
using win::S_OK;

namespace pixelmap {
namespace {

// Each non-null pointer owns one COM reference, handed back by releaseObjects. The struct has no
// destructor of its own that releases them, so DDrawEnd has to be called for that.
struct DirectDrawState {
    modules::Library library;
    IDirectDraw* shared = nullptr;
    IDirectDraw7* newer = nullptr;
};

DirectDrawState& state()
{
    static DirectDrawState s;
    return s;
}

// A failed load leaves the library empty, so the next call tries again; after a success the loaded
// library is reused.
bool loadLibrary()
{
    if (!state().library) state().library = LoadBesideToolkit(kLibraryFileName);
    return bool(state().library);
}

// Clearing the pointers matters as much as the release: DDrawInit and GetGlobalDirectDrawPtr7 take
// a non-null pointer as proof of a live object.
void releaseObjects()
{
    if (state().shared) state().shared->Release();
    if (state().newer) state().newer->Release();
    state().shared = nullptr;
    state().newer = nullptr;
}

// Creates the shared object and sets its cooperative level.
HRESULT createShared(HWND window, int exclusive)
{
    if (!loadLibrary()) return E_FAIL;
    const auto create = state().library.function<DirectDrawCreateFn>("DirectDrawCreate");
    if (!create) return E_FAIL;
    HRESULT hr = create(nullptr, &state().shared, nullptr);
    if (win::Succeeded(hr))
        hr = state().shared->SetCooperativeLevel(window, exclusive ? DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN : DDSCL_NORMAL);
    // Creation may have succeeded and only the cooperative level failed. The object is dropped
    // then too, otherwise the next DDrawInit would find it and report success.
    if (win::Failed(hr)) {
        if (state().shared) state().shared->Release();
        state().shared = nullptr;
    }
    return hr;
}

// The value of an 8-bit channel placed at a colour mask: its top bits at the mask's position.
DWORD placeChannel(DWORD value, DWORD mask)
{
    // Shifts the byte to the mask's lowest bit, then right by the bits the mask lacks. For value
    // 0xFF and mask 0xF800, low is 11 and width 5, so 0x7F800 >> 3 = 0xFF00, and the mask leaves
    // 0xF800. A zero mask yields 0.
    const int low = mask ? std::countr_zero(mask) : 0;
    const int width = mask ? 32 - std::countl_zero(mask) - low : 1;
    if (width > 8) return ((value << low) << (width - 8)) & mask;  // wider than a byte: scale up
    return ((value << low) >> (8 - width)) & mask;
}

// Serves both surface generations, which differ in their description type. The colour holds red in
// its lowest byte, then green, then blue, and is converted to the surface's own masks because the
// blit takes a raw pixel value. On a 5-6-5 surface, colour 0x00FF00 becomes 0x7E0. A null rect
// fills the whole surface.
template <typename Surface, typename Desc>
HRESULT fillByColor(Surface* surface, DWORD colour, RastrumRect* rect)
{
    if (!surface) return E_INVALIDARG;
    Desc desc;
    const HRESULT hr = surface->GetSurfaceDesc(&desc);
    if (win::Failed(hr)) return hr;
    const DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
    DDBLTFX fx;
    fx.dwFillColor = placeChannel(colour & 0xFF, pf.dwRBitMask) | placeChannel((colour >> 8) & 0xFF, pf.dwGBitMask) |
                     placeChannel((colour >> 16) & 0xFF, pf.dwBBitMask);
    return surface->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// The pixel format of an off-screen surface of `depth` bits; false for a depth not served.
bool surfacePixelFormat(int depth, DDPIXELFORMAT& pf)
{
    switch (depth) {
    case 1: pf.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED1; break;
    case 2: pf.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED2; break;
    case 4: pf.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED4; break;
    case 8: pf.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8; break;
    case 15: pf = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 0, 0x7C00, 0x3E0, 0x1F, 0}; break;
    case 16: pf = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 0, 0xF800, 0x7E0, 0x1F, 0}; break;
    case 24:
    case 32: pf = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 0, 0xFF0000, 0xFF00, 0xFF, 0}; break;
    default: return false;
    }
    // Rounds 15 up to the 16 bits such a pixel occupies: (15 + 1) / 8 * 8 = 16. Depths 8, 16, 24
    // and 32 come out unchanged. This runs after the switch because the 15-bit and later cases
    // assign the whole structure with a bit count of 0.
    pf.dwRGBBitCount = static_cast<DWORD>(((depth + 1) / 8) * 8);
    return true;
}

}  // namespace

// The pointer is lent without an added reference, and it dangles after DDrawReInit or DDrawEnd.
IDirectDraw* SharedDirectDraw()
{
    return state().shared;
}

}  // namespace pixelmap

using namespace pixelmap;

extern "C" {

// With a shared object already present, the window and the exclusive flag are ignored; DDrawReInit
// is the way to change them.
HRESULT DDrawInit(HWND window, int exclusive)
{
    if (state().shared) return S_OK;
    return createShared(window, exclusive);
}

// Drops the newer-interface object as well. It is not rebuilt here but on the next
// GetGlobalDirectDrawPtr7 call, so pointers obtained earlier from either getter must not be used
// afterwards.
HRESULT DDrawReInit(HWND window, int exclusive)
{
    releaseObjects();
    return createShared(window, exclusive);
}

HRESULT DDrawEnd()
{
    // The objects go before the library, since their Release code lives inside it. The fresh
    // Library value lets a later start load it again.
    releaseObjects();
    state().library.close();
    state().library = modules::Library{};
    return S_OK;
}

// Succeeds with a null object when DirectDraw has not been started, so callers must test the
// pointer as well as the result. No reference is added.
HRESULT DDGetDDraw(IDirectDraw** out)
{
    if (!out) return E_FAIL;
    *out = state().shared;
    return S_OK;
}

IDirectDraw7* GetGlobalDirectDrawPtr7()
{
    if (!loadLibrary()) return nullptr;
    const auto createEx = state().library.function<DirectDrawCreateExFn>("DirectDrawCreateEx");
    if (!createEx) return nullptr;
    // Created once and then kept; a failed creation leaves null, and the next call tries again.
    // This object is independent of the shared one and needs no earlier DDrawInit.
    if (!state().newer) {
        void* object = nullptr;
        if (win::Succeeded(createEx(nullptr, &object, IID_IDirectDraw7, nullptr))) {
            state().newer = static_cast<IDirectDraw7*>(object);
            state().newer->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
        }
    }
    return state().newer;
}

HRESULT DDrawGetBitCount(IDirectDraw* object, DWORD* bits)
{
    if (!object || !bits) return E_INVALIDARG;
    DDSURFACEDESC desc;
    const HRESULT hr = object->GetDisplayMode(&desc);
    if (win::Failed(hr)) {
        *bits = 0;
        return hr;
    }
    *bits = desc.ddpfPixelFormat.dwRGBBitCount;
    return S_OK;
}

HRESULT DDGetSurfaceDimension(IDirectDrawSurface* surface, DWORD* width, DWORD* height, DWORD* bits)
{
    if (!surface) return E_INVALIDARG;
    DDSURFACEDESC desc;
    if (win::Succeeded(surface->GetSurfaceDesc(&desc))) {
        if (width) *width = desc.dwWidth;
        if (height) *height = desc.dwHeight;
        if (bits) *bits = desc.ddpfPixelFormat.dwRGBBitCount;
    }
    return S_OK;
}

HRESULT DDFillSurfaceByColor(IDirectDrawSurface* surface, DWORD colour, RastrumRect* rect)
{
    return fillByColor<IDirectDrawSurface, DDSURFACEDESC>(surface, colour, rect);
}

HRESULT DDFillSurface7ByColor(IDirectDrawSurface7* surface, DWORD colour, RastrumRect* rect)
{
    return fillByColor<IDirectDrawSurface7, DDSURFACEDESC2>(surface, colour, rect);
}

}  // extern "C"

HRESULT DDCreateSurface(int width, int height, int bitsPerPixel, int systemMemory, IDirectDrawSurface** out)
{
    if (out) *out = nullptr;
    IDirectDraw* shared = state().shared;
    if (!shared || !out) return E_FAIL;
    int depth = bitsPerPixel;
    // Depths 15 and 16 both follow the display: a green mask of 0x3E0 means 5-5-5, 0x7E0 means
    // 5-6-5. A request for 16 on a 5-5-5 display therefore gets the 15-bit masks. If the mode
    // can't be read or has another mask, the requested depth stands.
    if (depth == 15 || depth == 16) {
        DDSURFACEDESC mode;
        if (win::Succeeded(shared->GetDisplayMode(&mode))) {
            if (mode.ddpfPixelFormat.dwGBitMask == 0x3E0) depth = 15;
            else if (mode.ddpfPixelFormat.dwGBitMask == 0x7E0) depth = 16;
        }
    }
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    if (width <= 0 || height <= 0 || !surfacePixelFormat(depth, desc.ddpfPixelFormat)) return E_FAIL;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (systemMemory ? DDSCAPS_SYSTEMMEMORY : 0);
    if (win::Failed(shared->CreateSurface(&desc, out, nullptr)) || !*out) {
        *out = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

extern "C" IDirectDrawSurface* DDCreateYv12Surface(int width, int height, int systemMemory)
{
    IDirectDraw* shared = state().shared;
    if (!shared || width <= 0 || height <= 0) return nullptr;
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.dwWidth = static_cast<DWORD>(width);
    // A YV12 picture needs 1.5 bytes per pixel, obtained here from half the rows at 3 bytes per
    // pixel: 640 x 480 gives 240 rows of 1920 bytes, 460800 in all. An odd height rounds up, and
    // the 64-bit sum keeps the largest int from overflowing.
    desc.dwHeight = static_cast<DWORD>((std::int64_t(height) + 1) / 2);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (systemMemory ? DDSCAPS_SYSTEMMEMORY : 0);
    surfacePixelFormat(24, desc.ddpfPixelFormat);
    IDirectDrawSurface* surface = nullptr;
    if (win::Failed(shared->CreateSurface(&desc, &surface, nullptr))) return nullptr;
    return surface;
}
