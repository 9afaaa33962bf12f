/*
 * Shows the newest camera frame in a child widget and carries frames over from the capture side.
 * present() stores a frame under the mutex and raises a queued signal; showLatest() then picks it
 * up on the GUI thread and gives it to the surface. The renderer keeps placement and mirroring
 * itself, so a surface made for another window starts with the same settings.
 */
#include "platform/shutterbox/preview_renderer.h"

#include <QEvent>
#include <QPainter>

namespace shutterbox {

PreviewSurface::PreviewSurface(QWidget* window)
    : QWidget(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);  // the page's own pan and click handling stays
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("shutterboxPreview"));
    // Watching the window lets the surface follow its size, as a child widget is not resized with
    // its parent.
    window->installEventFilter(this);
    place();
    lower();  // under the page's own overlays in that window
    show();
}

void PreviewSurface::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void PreviewSurface::setMirrored(bool mirrored)
{
    if (m_mirrored == mirrored) return;
    m_mirrored = mirrored;
    update();
}

void PreviewSurface::setPlacement(const QRect& requested)
{
    m_requested = requested;
    place();
}

// Tries the rectangle as window coordinates first, then as screen coordinates, and clips the
// result. For an 800x600 window at (100,100), a request of 640x480 at (500,400) does not fit, maps
// to (400,300) and is clipped to 400x300.
void PreviewSurface::place()
{
    QWidget* window = parentWidget();
    const QRect area = window->rect();
    QRect r = m_requested;
    if (r.isEmpty() || r == area) {
        setGeometry(area);
        return;
    }
    if (!area.contains(r)) {
        const QRect fromScreen(window->mapFromGlobal(r.topLeft()), r.size());
        if (area.intersects(fromScreen)) r = fromScreen;
    }
    r &= area;
    setGeometry(r.isEmpty() ? area : r);
}

bool PreviewSurface::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

void PreviewSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_image.isNull()) return;
    // 1280x720 in an 800x600 surface becomes 800x450, with black bars of 75 above and below.
    QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_mirrored) {
        // Flips about the surface's vertical middle; the centred target keeps its place.
        painter.translate(width(), 0);
        painter.scale(-1, 1);
    }
    painter.drawImage(target, m_image);
}

PreviewRenderer::PreviewRenderer()
{
    connect(this, &PreviewRenderer::frameWaiting, this, &PreviewRenderer::showLatest, Qt::QueuedConnection);
}

PreviewRenderer::~PreviewRenderer()
{
    // The window may have deleted its child already; the QPointer is null then.
    delete m_surface.data();
}

void PreviewRenderer::setWindow(QWidget* window)
{
    if (window == m_window && m_surface) return;
    // Kept so that the new surface shows a picture before the next frame arrives.
    QImage last = m_surface ? m_surface->image() : QImage();
    delete m_surface.data();
    m_window = window;
    if (!window) return;
    m_surface = new PreviewSurface(window);
    m_surface->setMirrored(m_mirrored);
    m_surface->setPlacement(m_placement);
    m_surface->setImage(last);
}

void PreviewRenderer::setPlacement(const QRect& requested)
{
    m_placement = requested;
    if (m_surface) m_surface->setPlacement(requested);
}

void PreviewRenderer::setMirrored(bool mirrored)
{
    m_mirrored = mirrored;
    if (m_surface) m_surface->setMirrored(mirrored);
}

void PreviewRenderer::present(const QImage& image)
{
    {
        std::lock_guard lock(m_mutex);
        m_latest = image;
    }
    // One pending redraw at a time: a busy GUI thread sees the newest frame, never a backlog.
    if (!m_showPending.exchange(true)) emit frameWaiting();
}

void PreviewRenderer::showLatest()
{
    // Cleared before the image is read: a frame that arrives afterwards raises a new signal. In
    // the opposite order it could stay unshown.
    m_showPending = false;
    QImage image;
    {
        std::lock_guard lock(m_mutex);
        image = m_latest;
    }
    if (m_surface) m_surface->setImage(image);
}

}  // namespace shutterbox
