// The Flash host: the container that embeds the Flash control windowless in a window, loads a movie
// into it, positions it, draws it into a painter and offers it the window's input. The control is
// made by its class id through the registered class objects; when none is registered (the usual
// case on this platform) the host has no control: loading, playing and drawing do nothing, the
// getters answer 0 and the drawing and message calls answer E_FAIL and S_FALSE.
#pragma once

#include "engine/player/window_player.h"
#include "platform/dshow/com.h"

class QRegion;

namespace player {

struct IFlashHost;

// An outer site that takes over some of the in-place calls of the host's control.
struct IFlashHostSite : dshow::IUnknown {
    static constexpr dshow::IID iid = dshow::Guid("4A1BCF2E-63D0-4B6B-9C1E-0F3B7D6A2C51");
    using BaseInterface = dshow::IUnknown;
    virtual HRESULT InvalidateRect(const RECT* rect, int erase) = 0;
    virtual HRESULT InvalidateRgn(const QRegion* region, int erase) = 0;
    virtual HRESULT GetCapture() = 0;
    virtual HRESULT SetCapture(int set) = 0;
    virtual HRESULT GetFocus() = 0;
    virtual HRESULT SetFocus(int set) = 0;
    virtual HRESULT OnHostAttached(IFlashHost* host) = 0;
    virtual HRESULT OnHostDetached(IFlashHost* host) = 0;
};

// The Flash control's class id.
inline constexpr dshow::CLSID kFlashControlClass = dshow::Guid("D27CDB6E-AE6D-11CF-96B8-444553540000");

// Continues a long drawing while it answers nonzero.
using DrawContinue = int (*)(Word value);

struct IFlashHost : dshow::IUnknown {
    static constexpr dshow::IID iid = dshow::Guid("A1BA5142-84ED-42D2-82CE-2C7CDEB929D7");
    using BaseInterface = dshow::IUnknown;
    virtual int GetTotalFrames() = 0;
    virtual int GetCurrentFrame() = 0;
    virtual void GotoFrame(int frame) = 0;
    virtual void SetObjectRects(const RECT* position, const RECT* clip) = 0;
    virtual void LoadMovie(const char16_t* path) = 0;
    virtual void LoadMovieA(const char* path) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual int IsPlaying() = 0;
    virtual HRESULT Draw(std::uint32_t aspect, int index, void* aspectInfo, void* targetDevice, QPainter* targetDc,
                         QPainter* drawDc, const RECT* bounds, const RECT* windowBounds, DrawContinue proceed,
                         Word proceedValue) = 0;
    virtual HRESULT Freeze(std::uint32_t aspect, int index, void* aspectInfo, std::uint32_t* freezeId) = 0;
    virtual HRESULT Unfreeze(std::uint32_t freezeId) = 0;
    virtual HRESULT OnWindowMessage(int message, Word wParam, Word lParam, Word* result) = 0;
    // Always S_OK.
    virtual HRESULT SetOuterSite(IFlashHostSite* site) = 0;
    // In-place activation at the default size, 800 x 600.
    virtual void Activate() = 0;
    virtual void Close() = 0;
};

// 1 when `window` or `out` is null; otherwise 0, with the new host (one reference) in *out, or
// null there when memory ran out.
int CreateFlashHost(QWidget* window, IFlashHost** out);

}  // namespace player
