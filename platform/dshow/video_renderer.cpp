/*
 * Turns RGB samples into images and shows them in a Qt widget, either a child window placed by the
 * caller or a surface covering a clipping window. Present runs on the streaming thread: it wraps
 * the sample, resizes it for its current place, stores both images and asks for a repaint. The
 * widget paints on the GUI thread from a shared PictureStore, whose mutex guards the pictures and
 * the layout. Widget changes are sent to the GUI thread, and posted repaints hold a reference to
 * the store, so it outlives the renderer when needed.
 */
#include "platform/dshow/video_renderer.h"

#include "platform/dshow/gui_thread.h"
#include "platform/dshow/picture_scaler.h"
#include "platform/win/dib.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWidget>

#include <cstring>

namespace dshow {

namespace {

// Centres the largest size of the same proportions: a 1920x1080 picture in an 800x600 area becomes
// 800x450, placed 75 pixels down. An empty picture or area gives the area back and so avoids
// scaling from a zero size.
QRect Fitted(const QSize& picture, const QRect& area)
{
    if (picture.isEmpty() || area.isEmpty()) return area;
    const QSize size = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                 size.width(), size.height());
}

}  // namespace

// What the renderer's thread and the widget on the GUI thread share.
struct PictureStore {
    std::mutex mutex;
    QImage picture;  // as it came
    // Kept beside the original so that painting is a plain copy as long as the place keeps its
    // size.
    QImage shown;    // resized for the place it is shown in, on the renderer's thread
    bool windowless = false;
    // Follows the widget's show and hide events, so that the renderer's thread can skip a hidden
    // surface without touching the widget.
    bool surfaceShown = false;
    QSize surfaceSize;  // windowed: the widget's size
    QRect destination;  // windowless: where the picture goes in the clipping window
    DWORD aspectMode = VMR_ARMODE_NONE;
    QColor border = Qt::black;
    // True while a repaint is waiting on the GUI thread; further requests join it.
    std::atomic<bool> repaintQueued{false};
    QPointer<QWidget> surface;  // used on the GUI thread only

    // Where a picture of `size` is shown on the surface; empty where it is not shown. Under `mutex`.
    QRect PlaceFor(const QSize& size) const
    {
        if (!surfaceShown) return {};
        // Windowed, the picture fills the whole widget and the aspect mode plays no part.
        if (!windowless) return QRect(QPoint(0, 0), surfaceSize);
        if (destination.isEmpty()) return {};
        return aspectMode == VMR_ARMODE_LETTER_BOX ? Fitted(size, destination) : destination;
    }
};

namespace {

constexpr long WS_VISIBLE = 0x10000000;

// The widget that paints the store's picture. It holds a share of the store and reports its own
// size and visibility there for the renderer's thread to read.
class VideoSurface final : public QWidget {
public:
    VideoSurface(std::shared_ptr<PictureStore> store, QWidget* parent) : QWidget(parent), m_store(std::move(store)) {}

    // Windowless: the surface covers its clipping window and follows its size.
    void coverParent()
    {
        if (QWidget* window = parentWidget()) {
            window->installEventFilter(this);
            setGeometry(window->rect());
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Keeps the surface as large as the clipping window, which Qt would not do by itself for a
        // child outside a layout.
        if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        // The window still handles its own event.
        return false;
    }

    void resizeEvent(QResizeEvent*) override
    {
        std::lock_guard lock(m_store->mutex);
        m_store->surfaceSize = size();
    }
    void showEvent(QShowEvent*) override { SetShown(true); }
    void hideEvent(QHideEvent*) override { SetShown(false); }

    void paintEvent(QPaintEvent*) override
    {
        // The images are copied under the lock and painted after it. QImage shares its pixels, so
        // a copy is cheap and the renderer's thread is not held up by painting.
        QImage picture;
        QImage shown;
        bool windowless;
        QRect place;
        QRect destination;
        QColor border;
        {
            std::lock_guard lock(m_store->mutex);
            picture = m_store->picture;
            shown = m_store->shown;
            windowless = m_store->windowless;
            place = windowless ? m_store->PlaceFor(picture.size()) : rect();  // painting: the surface is shown
            destination = m_store->destination;
            border = m_store->border;
        }
        QPainter painter(this);
        // Before the first picture a windowed surface is painted black, whereas a windowless one
        // leaves its area alone.
        if (!windowless && picture.isNull()) painter.fillRect(rect(), Qt::black);
        if (picture.isNull() || place.isEmpty()) return;
        // Paints what the destination has beyond the picture. For a 1920x1080 picture letterboxed
        // into 800x600 these are two bars of 800x75, above and below.
        if (windowless)
            for (const QRect& bar : QRegion(destination).subtracted(QRegion(place))) painter.fillRect(bar, border);
        // Sizes are compared, not positions: a destination that has merely moved can still use the
        // resized picture.
        if (shown.size() == place.size()) {
            painter.drawImage(place.topLeft(), shown);
            return;
        }
        // The place changed since the picture was resized for it (paused, or between two pictures).
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(place, picture);
    }

private:
    void SetShown(bool shown)
    {
        std::lock_guard lock(m_store->mutex);
        m_store->surfaceShown = shown;
    }

    std::shared_ptr<PictureStore> m_store;
};

// Clean-up function for a QImage that wraps a sample; it gives back the reference taken in Present
// when the last image sharing those pixels goes.
void ReleaseSample(void* sample)
{
    static_cast<IMediaSample*>(sample)->Release();
}

void RequestRepaint(const std::shared_ptr<PictureStore>& store)
{
    // If a repaint is already queued, it will find the newest picture in the store, so a busy GUI
    // thread does not collect one request for every sample.
    if (store->repaintQueued.exchange(true)) return;
    PostToGuiThread([store] {
        // Cleared before the update, so that a picture stored from now on queues a repaint of its
        // own.
        store->repaintQueued = false;
        if (store->surface) store->surface->update();
    });
}

// Returns the existing surface, moved to the new parent if that differs, or creates one. It has to
// run on the GUI thread because it handles widgets.
VideoSurface* EnsureSurface(const std::shared_ptr<PictureStore>& store, QWidget* parent)
{
    if (store->surface) {
        if (store->surface->parentWidget() != parent) {
            // Otherwise the former window would go on sending its events to the surface's filter.
            store->surface->parentWidget()->removeEventFilter(store->surface);
            store->surface->setParent(parent);
        }
        return static_cast<VideoSurface*>(store->surface.data());
    }
    auto* surface = new VideoSurface(store, parent);
    store->surface = surface;
    std::lock_guard lock(store->mutex);
    // Records the initial size, since a new widget has had no resize event yet.
    store->surfaceSize = surface->size();
    return surface;
}

void DropSurface(const std::shared_ptr<PictureStore>& store)
{
    delete store->surface.data();
    store->surface = nullptr;
    std::lock_guard lock(store->mutex);
    // Set by hand, because a widget being destroyed no longer reaches the hideEvent of
    // VideoSurface. From here on PlaceFor reports no place.
    store->surfaceShown = false;
}

}  // namespace

// Runs `work` on the GUI thread with the surface, when there is one.
template <class Work>
void WithSurface(const std::shared_ptr<PictureStore>& store, Work work)
{
    // The work is captured by reference, so this depends on RunOnGuiThread returning after the
    // work is done. Without a surface the work is skipped.
    RunOnGuiThread([&] {
        if (store->surface) work(store->surface.data());
    });
}

VideoRenderer::VideoRenderer(const CLSID& clsid)
    : Extends(clsid, QStringLiteral("Input"), 2), m_store(std::make_shared<PictureStore>())
{
}

VideoRenderer::~VideoRenderer()
{
    // Streaming is stopped before the surface goes. The widget itself has to be deleted on the GUI
    // thread.
    Stop();
    RunOnGuiThread([store = m_store] { DropSurface(store); });
}

HRESULT VideoRenderer::CheckMediaType(const MediaType& type)
{
    const win::BITMAPINFOHEADER* bmi = type.bitmapHeader();
    if (type.majortype != MEDIATYPE_Video || !bmi || bmi->biCompression != win::BI_RGB) return VFW_E_TYPE_NOT_ACCEPTED;
    // The height may be negative, which marks rows stored from the top down; zero is refused, as
    // is a width that is not positive.
    if (bmi->biWidth <= 0 || bmi->biHeight == 0) return VFW_E_TYPE_NOT_ACCEPTED;
    // The subtype and the bit count have to agree, because Present picks the pixel format from the
    // bit count alone.
    if (type.subtype == MEDIASUBTYPE_RGB32 && bmi->biBitCount == 32) return S_OK;
    if (type.subtype == MEDIASUBTYPE_RGB24 && bmi->biBitCount == 24) return S_OK;
    return VFW_E_TYPE_NOT_ACCEPTED;
}

void VideoRenderer::ShowPreroll(IMediaSample* sample)
{
    Present(sample);
}

void VideoRenderer::Render(IMediaSample* sample)
{
    Present(sample);
}

void VideoRenderer::Present(IMediaSample* sample)
{
    MediaType type = m_pin.currentType();
    sample->GetMediaType(&type);  // a sample may bring a new type with it
    const win::BITMAPINFOHEADER* bmi = type.bitmapHeader();
    BYTE* pixels = nullptr;
    sample->GetPointer(&pixels);
    if (!bmi || !pixels) return;
    const int width = bmi->biWidth;
    const int height = std::abs(bmi->biHeight);
    // DIB rows are padded to four bytes: five pixels of 24 bits take 15 bytes and occupy 16.
    const std::size_t stride = win::DibRowStride(width, bmi->biBitCount);
    // A sample with less data than its header promises is dropped, as the image would read beyond
    // the data. A 640x480 picture of 32 bits needs 1,228,800 bytes.
    if (std::size_t(sample->GetActualDataLength()) < stride * std::size_t(height)) return;

    // The picture keeps its sample until the picture goes.
    sample->AddRef();
    // Wraps the sample's memory without copying it. While any image shares these pixels, the
    // sample's buffer cannot go back for reuse.
    QImage picture(pixels, width, height, qsizetype(stride),
                   bmi->biBitCount == 32 ? QImage::Format_RGB32 : QImage::Format_BGR888, &ReleaseSample, sample);
    // Mirroring makes an image with pixels of its own, so the wrapper goes here and the sample is
    // released early.
    if (bmi->biHeight > 0) picture = picture.mirrored();  // bottom-up rows
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    sample->GetTime(&start, &end);
    // Resized here, off the GUI thread, and only when the place it is shown in asks for it.
    QSize size;
    {
        std::lock_guard lock(m_store->mutex);
        // The place is read under the lock but the resizing happens outside it. If the layout
        // changes in between, paintEvent notices the different size and scales the original.
        size = m_store->PlaceFor(picture.size()).size();
    }
    QImage shown = ScalePicture(picture, size, std::move(m_spare));
    {
        std::lock_guard lock(m_store->mutex);
        m_store->picture = picture;
        // The swap hands the previous resized image back to this thread, so that its memory can
        // serve the next call through m_spare.
        std::swap(m_store->shown, shown);
    }
    if (shown.constBits() != picture.constBits()) m_spare = std::move(shown);
    Observer observer;
    {
        std::lock_guard lock(m_observerMutex);
        // The observer is copied and called without the lock, so it may replace itself from within
        // the call. One that has just been replaced can still receive a last picture.
        observer = m_observer;
    }
    if (observer) observer(start, picture);
    RequestRepaint(m_store);
}

// Builds a header followed by 32-bit pixels from the stored original, not from the resized image.
// The result is empty when there is no picture yet.
std::vector<BYTE> VideoRenderer::CurrentDib()
{
    QImage picture;
    {
        std::lock_guard lock(m_store->mutex);
        picture = m_store->picture;
    }
    if (picture.isNull()) return {};
    picture = picture.convertToFormat(QImage::Format_RGB32);
    const std::size_t stride = win::DibRowStride(picture.width(), 32);
    std::vector<BYTE> dib(sizeof(win::BITMAPINFOHEADER) + stride * std::size_t(picture.height()));
    win::BITMAPINFOHEADER header;
    header.biWidth = picture.width();
    // A positive height declares the rows to be bottom-up, which the copying loop below has to
    // match.
    header.biHeight = picture.height();
    header.biBitCount = 32;
    header.biCompression = win::BI_RGB;
    header.biSizeImage = DWORD(stride * std::size_t(picture.height()));
    std::memcpy(dib.data(), &header, sizeof header);
    // Writes the rows in reverse: with a height of 3, the top row 0 goes to slot 2 and row 2 to
    // slot 0.
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(dib.data() + sizeof header + stride * std::size_t(picture.height() - 1 - y), picture.constScanLine(y),
                    std::size_t(picture.width()) * 4);
    return dib;
}

// ---- IVideoWindow (windowed)

HRESULT VideoRenderer::put_Owner(QWidget* owner)
{
    // Waits for the GUI thread, as the lambda uses this call's own variables. A null owner removes
    // the surface altogether.
    RunOnGuiThread([&] {
        if (!owner) {
            DropSurface(m_store);
            return;
        }
        {
            std::lock_guard lock(m_store->mutex);
            // The mode is switched before the surface is set up, and the lock is released first
            // because EnsureSurface takes the same mutex.
            m_store->windowless = false;
        }
        EnsureSurface(m_store, owner);
    });
    return S_OK;
}

HRESULT VideoRenderer::put_WindowStyle(long style)
{
    // The visibility bit is the one part of the style that is applied.
    WithSurface(m_store, [&](QWidget* surface) { surface->setVisible((style & WS_VISIBLE) != 0); });
    return S_OK;
}

HRESULT VideoRenderer::SetWindowPosition(long left, long top, long width, long height)
{
    if (width < 0 || height < 0) return E_INVALIDARG;
    WithSurface(m_store, [&](QWidget* surface) { surface->setGeometry(int(left), int(top), int(width), int(height)); });
    return S_OK;
}

HRESULT VideoRenderer::put_Visible(long visible)
{
    // Automation's true is -1, so anything other than OAFALSE counts as visible.
    WithSurface(m_store, [&](QWidget* surface) { surface->setVisible(visible != OAFALSE); });
    return S_OK;
}

HRESULT VideoRenderer::put_AutoShow(long autoShow)
{
    m_autoShow = autoShow != OAFALSE;
    return S_OK;
}

HRESULT VideoRenderer::put_MessageDrain(QWidget* drain)
{
    // With a drain given, mouse events pass through the surface to the widget beneath; null lets
    // the surface take them again.
    WithSurface(m_store, [&](QWidget* surface) { surface->setAttribute(Qt::WA_TransparentForMouseEvents, drain != nullptr); });
    return S_OK;
}

HRESULT VideoRenderer::put_Width(long width)
{
    if (width < 0) return E_INVALIDARG;
    WithSurface(m_store, [&](QWidget* surface) { surface->resize(int(width), surface->height()); });
    return S_OK;
}

HRESULT VideoRenderer::put_Height(long height)
{
    if (height < 0) return E_INVALIDARG;
    WithSurface(m_store, [&](QWidget* surface) { surface->resize(surface->width(), int(height)); });
    return S_OK;
}

// ---- pictures out

HRESULT VideoRenderer::GetCurrentImage(long* bufferSize, void* buffer)
{
    if (!bufferSize) return E_POINTER;
    const std::vector<BYTE> dib = CurrentDib();
    if (dib.empty()) return E_UNEXPECTED;
    // Called without a buffer, this reports the size to allocate. The picture can change before
    // the second call, so the size is checked again then.
    if (!buffer) {
        *bufferSize = long(dib.size());
        return S_OK;
    }
    // The buffer is left untouched when it is too small.
    if (*bufferSize < long(dib.size())) return E_OUTOFMEMORY;
    std::memcpy(buffer, dib.data(), dib.size());
    *bufferSize = long(dib.size());
    return S_OK;
}

HRESULT VideoRenderer::GetCurrentImage(BYTE** dibOut)
{
    if (!dibOut) return E_POINTER;
    *dibOut = nullptr;
    const std::vector<BYTE> dib = CurrentDib();
    if (dib.empty()) return E_UNEXPECTED;
    // The block comes from the COM task allocator and belongs to the caller, who frees it with
    // CoTaskMemFree.
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(dib.size()));
    if (!block) return E_OUTOFMEMORY;
    std::memcpy(block, dib.data(), dib.size());
    *dibOut = block;
    return S_OK;
}

// ---- IVMRFilterConfig, IVMRWindowlessControl, IVMRAspectRatioControl

HRESULT VideoRenderer::SetNumberOfStreams(DWORD streams)
{
    return streams >= 1 ? S_OK : E_INVALIDARG;
}

HRESULT VideoRenderer::SetRenderingPrefs(DWORD) { return S_OK; }

void* VideoRenderer::FindInterface(const IID& iid)
{
    if (iid == IVideoWindow::iid) {
        std::lock_guard lock(m_store->mutex);
        // A windowless renderer does not offer IVideoWindow, so a caller that asks for it learns
        // that there is no window to control.
        if (m_store->windowless) return nullptr;
    }
    return Extends::FindInterface(iid);
}

HRESULT VideoRenderer::SetRenderingMode(DWORD mode)
{
    if (mode != VMRMode_Windowed && mode != VMRMode_Windowless) return E_INVALIDARG;
    std::lock_guard lock(m_store->mutex);
    // Affects where PlaceFor puts the picture and whether IVideoWindow is offered; an existing
    // surface is not moved here.
    m_store->windowless = mode == VMRMode_Windowless;
    return S_OK;
}

HRESULT VideoRenderer::SetVideoClippingWindow(QWidget* window)
{
    RunOnGuiThread([&] {
        if (!window) {
            DropSurface(m_store);
            return;
        }
        {
            std::lock_guard lock(m_store->mutex);
            // Giving a clipping window implies windowless mode, even if SetRenderingMode was not
            // called.
            m_store->windowless = true;
        }
        VideoSurface* surface = EnsureSurface(m_store, window);
        // Mouse events go on to the clipping window, which the surface would otherwise cover.
        surface->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The surface gets its size before it is shown, so it does not appear at a default size
        // first.
        surface->coverParent();
        surface->show();
    });
    return S_OK;
}

HRESULT VideoRenderer::SetBorderColor(DWORD colorRef)
{
    std::lock_guard lock(m_store->mutex);
    // A COLORREF has red in its lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
    m_store->border = QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
    return S_OK;
}

HRESULT VideoRenderer::SetAspectRatioMode(DWORD mode)
{
    if (mode != VMR_ARMODE_NONE && mode != VMR_ARMODE_LETTER_BOX) return E_INVALIDARG;
    {
        std::lock_guard lock(m_store->mutex);
        m_store->aspectMode = mode;
    }
    // The place is worked out anew when painting, so the change shows even while paused and no
    // further sample arrives.
    RequestRepaint(m_store);
    return S_OK;
}

HRESULT VideoRenderer::SetVideoPosition(const win::RECT*, const win::RECT* destination)
{
    if (!destination) return E_POINTER;
    {
        std::lock_guard lock(m_store->mutex);
        // Coordinates are relative to the clipping window, because the surface covers it from its
        // top left corner.
        m_store->destination = QRect(destination->left, destination->top, destination->width(), destination->height());
    }
    RequestRepaint(m_store);
    return S_OK;
}

HRESULT VideoRenderer::RepaintVideo(QWidget*)
{
    // The repaint is queued, so this can return before anything has been painted.
    RequestRepaint(m_store);
    return S_OK;
}

HRESULT VideoRenderer::DisplayModeChanged() { return S_OK; }

// ---- stepping and watching

HRESULT VideoRenderer::CanStep(long multiple, IUnknown*)
{
    // A refusal is S_FALSE, which is a success code, so callers have to compare the result with
    // S_OK.
    if (multiple != 0 && multiple != 1) return S_FALSE;
    return m_pin.isConnected() ? S_OK : S_FALSE;
}

HRESULT VideoRenderer::Step(DWORD frames, IUnknown*)
{
    // Requires the paused state and returns before the frames are shown; EC_STEP_COMPLETE reports
    // the end.
    return StepForward(frames);
}

HRESULT VideoRenderer::SetPresentationObserver(Observer observer)
{
    std::lock_guard lock(m_observerMutex);
    m_observer = std::move(observer);
    return S_OK;
}

QWidget* VideoRenderer::Surface()
{
    // The pointer is not guarded by the store's mutex, so this is meant for the GUI thread.
    return m_store->surface.data();
}

}  // namespace dshow
