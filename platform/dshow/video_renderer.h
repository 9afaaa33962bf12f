// The video renderer: 32- or 24-bit RGB pictures shown in a child widget of the window it is
// given, either placed by the owner (IVideoWindow, windowed) or covering a clipping window with
// the picture in a destination rectangle (IVMRWindowlessControl, windowless). Pictures are resized
// for their place on the streaming thread, so that the GUI thread only copies them. Without a
// window it runs headless: pictures are timed and kept for snapshots all the same.
#pragma once

#include "platform/dshow/renderer_base.h"

#include <QImage>

#include <functional>
#include <memory>

namespace dshow {

// Watching the pictures a video renderer presents (tests, diagnostics).
struct IVideoPresentation : IUnknown {
    static constexpr IID iid = Guid("EEB0FC4E-2CE5-4CAD-B8B9-5ECEA3A96218");
    using BaseInterface = IUnknown;
    // Called on the renderer's streaming thread with each picture's start time in its segment.
    using Observer = std::function<void(REFERENCE_TIME start, const QImage& picture)>;
    virtual HRESULT SetPresentationObserver(Observer observer) = 0;
    // The widget that shows the pictures, once a window was given (on the GUI thread).
    virtual QWidget* Surface() = 0;
};

struct PictureStore;

class VideoRenderer final
    : public Extends<RendererBase, IVideoWindow, IBasicVideo, IVMRFilterConfig9, IVMRWindowlessControl9,
                     IVMRAspectRatioControl9, IVideoFrameStep, IVideoPresentation> {
public:
    explicit VideoRenderer(const CLSID& clsid);

    HRESULT CheckMediaType(const MediaType& type) override;

    HRESULT put_Owner(QWidget* owner) override;
    HRESULT put_WindowStyle(long style) override;
    HRESULT SetWindowPosition(long left, long top, long width, long height) override;
    HRESULT put_Visible(long visible) override;
    HRESULT put_AutoShow(long autoShow) override;
    HRESULT put_MessageDrain(QWidget* drain) override;
    HRESULT put_Width(long width) override;
    HRESULT put_Height(long height) override;

    HRESULT GetCurrentImage(long* bufferSize, void* buffer) override;

    HRESULT SetNumberOfStreams(DWORD streams) override;
    HRESULT SetRenderingPrefs(DWORD preferences) override;
    HRESULT SetRenderingMode(DWORD mode) override;

    HRESULT SetVideoClippingWindow(QWidget* window) override;
    HRESULT SetBorderColor(DWORD colorRef) override;
    HRESULT SetAspectRatioMode(DWORD mode) override;
    HRESULT SetVideoPosition(const win::RECT* source, const win::RECT* destination) override;
    HRESULT RepaintVideo(QWidget* window) override;
    HRESULT DisplayModeChanged() override;
    HRESULT GetCurrentImage(BYTE** dib) override;

    HRESULT Step(DWORD frames, IUnknown* filter) override;
    HRESULT CanStep(long multiple, IUnknown* filter) override;

    HRESULT SetPresentationObserver(Observer observer) override;
    QWidget* Surface() override;

protected:
    // A windowless renderer offers no IVideoWindow, as the platform's mixing renderers do.
    void* FindInterface(const IID& iid) override;
    void ShowPreroll(IMediaSample* sample) override;
    void Render(IMediaSample* sample) override;

private:
    ~VideoRenderer() override;
    void Present(IMediaSample* sample);
    // The picture shown as a packed bottom-up 32-bit DIB; empty without a picture.
    std::vector<BYTE> CurrentDib();

    std::shared_ptr<PictureStore> m_store;
    QImage m_spare;  // the memory of the picture shown before, for the next one (streaming thread)
    std::mutex m_observerMutex;
    Observer m_observer;
    bool m_autoShow = true;
};

}  // namespace dshow
