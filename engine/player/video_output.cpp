// Putting the picture into the video window (renderer positioning, repainting, display modes and
// the aspect from the renderer's connection) and taking it out again as a packed DIB.
#include "engine/player/graph_player.h"

#include "engine/engine_helpers.h"
#include "engine/evr_helper.h"
#include "platform/dshow/media.h"

#include <QPainter>

#include <cstring>

namespace player {

using namespace dshow;

namespace {

// The windowless control of a mixing renderer: the VMR-9 interface, else the VMR-7 one.
ComPtr<IVMRWindowlessControl> WindowlessControl(IBaseFilter* renderer)
{
    if (ComPtr<IVMRWindowlessControl9> control9 = QueryAs<IVMRWindowlessControl9>(renderer)) return control9;
    return QueryAs<IVMRWindowlessControl>(renderer);
}

// A packed DIB copied into a new zero-initialised global block of `bytes` bytes.
win::HGLOBAL GlobalCopy(const void* data, std::size_t copy, std::size_t bytes)
{
    win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, bytes);
    if (!block) return nullptr;
    // The copy never runs past the new block, and whatever it does not cover stays zero.
    std::memcpy(win::GlobalLock(block), data, std::min(copy, bytes));
    win::GlobalUnlock(block);
    return block;
}

}  // namespace

// Hands out the renderer that really shows the picture, with a reference the caller must release.
// *out is null when the graph or a known renderer is lacking.
HRESULT CGraphPlayer::FindVideoRenderer(IBaseFilter** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!m_graph) return E_FAIL;
    if (m_ownRendererAllowed && m_videoRenderer && QueryNumbered(m_videoRenderer.get(), iid::OwnRenderer)) {
        // Once the own renderer is in use, the standard renderers are no longer considered, even
        // if this interface is not there.
        if (!m_ownRenderer) return E_FAIL;
        const int one = 1;
        return CallOperation(m_ownRenderer.get(), 10, &one, &IBaseFilter::iid, reinterpret_cast<void**>(out));
    }
    // The order is the preference: the enhanced renderer first, the plain video renderer last.
    for (const GUID& id : {CLSID_EnhancedVideoRenderer, CLSID_VideoMixingRenderer, CLSID_VideoMixingRenderer9,
                           CLSID_VideoRenderer}) {
        if (ComPtr<IBaseFilter> renderer = FindFilter(id)) {
            *out = renderer.detach();
            return S_OK;
        }
    }
    return E_FAIL;
}

void CGraphPlayer::SetWindowlessDestination(const RECT& destination)
{
    if (!m_videoRenderer || m_windowedRenderer) return;
    if (ComPtr<IVMRWindowlessControl> control = WindowlessControl(m_videoRenderer.get())) {
        // A null source rectangle means the whole picture.
        control->SetVideoPosition(nullptr, &destination);
    }
}

// Fits the video window to its parent and places the picture in it. It tries the windowless mixing
// renderer, then the enhanced renderer, then an IVideoWindow. 0 means a window, the graph or the
// rectangle was not available; 1 does not prove that a renderer took the position.
int CGraphPlayer::UpdateVideoPosition()
{
    if (!m_videoWindow || !m_graph || !m_parentWindow) return 0;
    const QRect client = m_parentWindow->rect();
    m_videoWindow->setGeometry(client);
    RECT destination;
    if (!GetVideoRect(&destination)) return 0;
    bool placed = false;
    if (m_videoRenderer && !m_windowedRenderer) {
        if (ComPtr<IVMRWindowlessControl> control = WindowlessControl(m_videoRenderer.get())) {
            placed = Succeeded(control->SetVideoPosition(nullptr, &destination));
        }
    }
    // Reached when there is no windowless control and also when it refused the position.
    if (!placed) {
        ComPtr<IBaseFilter> evr = FindFilter(CLSID_EnhancedVideoRenderer);
        if (evr) {
            EvrSetVideoWindow(evr.get(), m_videoWindow);
            // The enhanced renderer gets the whole client area instead of the picture rectangle;
            // its aspect handling is set in PlaySetStrechMode.
            const RECT whole{0, 0, client.width(), client.height()};
            EvrSetVideoPosition(evr.get(), &whole);
        } else {
            ComPtr<IVideoWindow> window = UsesOwnRenderer() ? m_ownVideoWindow : m_graph.as<IVideoWindow>();
            if (window) {
                // Owner and child style come before the position, because the rectangle is
                // relative to the client area of m_videoWindow.
                window->put_Owner(m_videoWindow);
                window->put_WindowStyle(UsesOwnRenderer() ? kChildStyle : kChildVisibleStyle);
                window->SetWindowPosition(destination.left, destination.top, destination.width(), destination.height());
                window->put_Visible(OATRUE);
                window->put_AutoShow(OATRUE);
                // Mouse and keyboard messages of the renderer's window go to the parent window.
                window->put_MessageDrain(m_parentWindow);
            }
        }
    }
    m_videoWindow->update();  // the borders are painted with the window
    return 1;
}

// Both arguments are ignored. HandleWindowEvent calls this after the borders are painted.
int CGraphPlayer::PlayRepaint(QPainter*, const RECT*)
{
    if (m_videoRenderer && !m_windowedRenderer) {
        if (ComPtr<IVMRWindowlessControl> control = WindowlessControl(m_videoRenderer.get())) {
            // A windowless renderer has no window of its own that would receive paint requests, so
            // they must be passed on.
            control->RepaintVideo(m_videoWindow);
        } else if (ComPtr<IBaseFilter> evr = FindFilter(CLSID_EnhancedVideoRenderer)) {
            EvrRepaintVideo(evr.get());
        }
    }
    if (m_videoWindow) {
        const auto children = m_videoWindow->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (!children.isEmpty()) children.first()->update();
    }
    return 1;
}

void CGraphPlayer::OnDisplayChange()
{
    if (!m_videoRenderer || m_windowedRenderer) return;
    // A windowless mixing renderer does not see display changes by itself and has to be told.
    if (ComPtr<IVMRWindowlessControl> control = WindowlessControl(m_videoRenderer.get())) control->DisplayModeChanged();
}

int CGraphPlayer::PlaySetStrechMode(int mode)
{
    if (m_videoRenderer && !m_windowedRenderer) {
        if (ComPtr<IVMRAspectRatioControl9> control9 = m_videoRenderer.as<IVMRAspectRatioControl9>()) {
            control9->SetAspectRatioMode(mode != 0 ? VMR_ARMODE_LETTER_BOX : VMR_ARMODE_NONE);
        } else if (ComPtr<IVMRAspectRatioControl> control7 = m_videoRenderer.as<IVMRAspectRatioControl>()) {
            // The VMR-7 control fills its destination whatever the mode, so the picture's shape
            // comes from the rectangle of GetVideoRect alone.
            control7->SetAspectRatioMode(VMR_ARMODE_NONE);
        }
        if (ComPtr<IBaseFilter> evr = FindFilter(CLSID_EnhancedVideoRenderer)) {
            EvrSetAspectRatioMode(evr.get(), mode != 0);
        }
    }
    // Runs with or without a renderer, so the mode is stored and used at the next placement.
    SetDisplayMode(std::uint32_t(mode));
    return 1;
}

namespace {

HRESULT HandOut(const ComPtr<INumberedOperations>& kept, void** out)
{
    if (!kept || !out) return E_FAIL;
    // The added reference belongs to the caller, who must release it. On failure *out is not
    // written.
    kept->AddRef();
    *out = kept.get();
    return S_OK;
}

}  // namespace

HRESULT CGraphPlayer::GetVelRenderIVRFVMRInterface(void** out) { return HandOut(m_ownRenderer, out); }
HRESULT CGraphPlayer::GetInformationInterface(void** out) { return HandOut(m_information, out); }
HRESULT CGraphPlayer::GetInformationExInterface(void** out) { return HandOut(m_informationEx, out); }

HRESULT CGraphPlayer::GetSpecialInterface(int which, IBaseFilter** out)
{
    if (which != 1 || !m_graph) return E_FAIL;
    return FindVideoRenderer(out);
}

// Returns 1 only when the stored aspect has changed, so a caller can tell whether a new layout is
// needed. 0 covers both an unchanged aspect and no renderer.
int CGraphPlayer::RefreshAspect()
{
    if (!m_graph || !m_videoRenderer) return 0;
    ComPtr<IBaseFilter> renderer;
    if (Failed(FindVideoRenderer(renderer.put())) || !renderer) return 0;
    // Zeros stand for an unknown aspect; GetVideoRect then uses the frame size as it is.
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    ComPtr<IEnumPins> pins;
    if (Succeeded(renderer->EnumPins(pins.put()))) {
        for (ComPtr<IPin> pin; pins->Next(1, pin.put(), nullptr) == S_OK;) {
            // Starting as output makes a pin whose direction cannot be read be skipped, since only
            // connected input pins are of interest.
            PIN_DIRECTION direction = PINDIR_OUTPUT;
            pin->QueryDirection(&direction);
            MediaType type;
            if (direction != PINDIR_INPUT || Failed(pin->ConnectionMediaType(&type))) continue;
            if (const VIDEOINFOHEADER2* header2 = type.videoInfo2()) {
                x = header2->dwPictAspectRatioX;
                y = header2->dwPictAspectRatioY;
                break;
            }
            if (type.videoInfo()) break;  // no aspect: the frame size decides
        }
    }
    ReduceRatio(&x, &y);
    if (std::int32_t(x) == m_info.aspectX && std::int32_t(y) == m_info.aspectY) return 0;
    m_info.aspectX = std::int32_t(x);
    m_info.aspectY = std::int32_t(y);
    return 1;
}

// Tries up to four sources in turn and returns a movable global block with a packed DIB, which the
// caller must free, or null. The argument is not used.
win::HGLOBAL CGraphPlayer::PlaySnap(std::uint32_t)
{
    if (!m_graph) return nullptr;
    // 1. The snapshot filter.
    ComPtr<IBaseFilter> snapshot;
    if (Succeeded(m_graph->FindFilterByName(u"Veltrane Snapshot", snapshot.put())) && snapshot) {
        win::HGLOBAL image = nullptr;
        if (Succeeded(QueryAndCall(snapshot.get(), iid::SnapshotImage, 5, &image)) && image) return image;
    }
    // 2. The own renderer, which has no other road.
    if (UsesOwnRenderer()) {
        win::HGLOBAL image = nullptr;
        // A failure here ends the method; the sources below are not tried for the own renderer.
        if (Failed(QueryAndCall(m_videoRenderer.get(), iid::OwnRendererSnapshot, 3, &image))) return nullptr;
        return image;
    }
    // 3. The windowless mixing renderer, else the enhanced renderer.
    if (m_videoRenderer && !m_windowedRenderer) {
        if (ComPtr<IVMRWindowlessControl> control = WindowlessControl(m_videoRenderer.get())) {
            BYTE* dib = nullptr;
            if (Succeeded(control->GetCurrentImage(&dib)) && dib) {
                win::BITMAPINFOHEADER header;
                std::memcpy(&header, dib, sizeof header);
                // Rows are padded to four bytes. At 24 bits and 101 pixels, (2424 + 31) / 32 * 4
                // gives 304 bytes for 303 bytes of pixels.
                const std::size_t stride = (std::size_t(header.biBitCount) * std::size_t(header.biWidth) + 31) / 32 * 4;
                // The height is negative in a top-down DIB, so its absolute value is used.
                const std::size_t bytes = stride * std::size_t(std::abs(header.biHeight)) + sizeof header;
                win::HGLOBAL image = GlobalCopy(dib, bytes, bytes);
                // The renderer allocated this buffer with the COM allocator; it is released after
                // the copy, whether or not the copy succeeded.
                CoTaskMemFree(dib);
                if (image) return image;
            }
        } else {
            win::HGLOBAL image = nullptr;
            if (Succeeded(EvrGetImage(m_videoRenderer.get(), &image)) && image) return image;
        }
    }
    // 4. The graph's basic video.
    if (ComPtr<IBasicVideo> video = m_graph.as<IBasicVideo>()) {
        long size = 0;
        // The first call with a null buffer only asks for the size; the second fills the block.
        if (Succeeded(video->GetCurrentImage(&size, nullptr)) && size > 0) {
            win::HGLOBAL image = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, std::size_t(size));
            if (!image) return nullptr;
            const HRESULT hr = video->GetCurrentImage(&size, win::GlobalLock(image));
            win::GlobalUnlock(image);
            if (Succeeded(hr)) return image;
            // The block has not been handed out yet, so it must be freed here.
            win::GlobalFree(image);
        }
    }
    return nullptr;
}

}  // namespace player
