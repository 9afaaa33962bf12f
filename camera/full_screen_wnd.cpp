/*
 * Fills the page's monitor with the video frame and keeps the window, its caption and the page in
 * step. Showing reports 1 to the page at once, but the caption and the page's own controls wait
 * for the first exposure, which the event filter catches on the native window. Hiding reports 0
 * and takes the caption down. Mouse input runs from press through move to release: moves that
 * began on the picture become pan steps, and a release without a pan step hides the window.
 */
#include "camera/full_screen_wnd.h"

#include "camera/popup_support.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

CFullScreenWnd::CFullScreenWnd(QWidget* page) : PlacedDialog(page, Qt::FramelessWindowHint), m_page(page)
{
    m_form.build(&IUIFactory::createFullScreenWnd, this);
    Relayout();
    if (page) {
        m_form->videoframe()->installEventFilter(page);
        // These connections look the slots up by name at run time, so the page can be passed as a
        // plain QWidget; renaming one of its slots breaks the link without a compile error.
        connect(this, SIGNAL(signalFullScreenSwithed(int)), page, SLOT(FullScreenSwitched(int)));
        connect(this, SIGNAL(signalRefreshVideo()), page, SLOT(RefreshVideoWindow()));
        connect(this, SIGNAL(signalFullScreenExposed()), page, SLOT(ShowFullScreenControls()));
        connect(this, SIGNAL(PanValueChange(QPoint)), page, SLOT(sltPanValueChange(QPoint)));
    }
    ConnectEscapeToPage(this, page);
}

CFullScreenWnd::~CFullScreenWnd()
{
    if (m_page) m_form->videoframe()->removeEventFilter(m_page);
    // The caption is a child of this window. Deleting it here removes it while this class's
    // members still exist; if it was never created, the pointer is null and nothing happens.
    delete m_caption;
}

QWidget* CFullScreenWnd::GetVideoFrame() const
{
    return m_form->videoframe();
}

QRect CFullScreenWnd::pageMonitor() const
{
    QRect rect;
    m_monitor.GetWindowMonitorRect(m_page ? m_page->window() : this, kMonitorDefaultToNearest, &rect, kMonitorWhole);
    return rect;
}

void CFullScreenWnd::SetVideoSize(QSize size)
{
    QMargins margins;
    if (size.width() > 0 && size.height() > 0) {
        const QRect monitor = pageMonitor();
        // A picture of 1440 x 1080 on a 1920 x 1080 monitor gets (1918 - 1440) / 2 = 239 at each
        // side; the height gives -1, which is raised to 0.
        const int horizontal = std::max((monitor.width() - 2 - size.width()) / 2, 0);
        const int vertical = std::max((monitor.height() - 2 - size.height()) / 2, 0);
        margins = QMargins(horizontal, vertical, horizontal, vertical);
    }
    m_form->frame_bottom()->layout()->setContentsMargins(margins);
}

void CFullScreenWnd::Relayout()
{
    const QRect monitor = pageMonitor();
    resize(monitor.size());
    move(monitor.topLeft());
    // The caption computes its place from this window's geometry, so it must follow the resize and
    // the move.
    if (m_caption) m_caption->Reposition();
}

void CFullScreenWnd::createCaption()
{
    if (!m_caption) m_caption = new CExitFullButtonCat(this, m_page, this);
}

void CFullScreenWnd::SetCaptionTexts(const QString& first, const QString& second)
{
    createCaption();
    m_caption->SetTexts(first, second);
}

void CFullScreenWnd::SetCaptionVisible(bool visible)
{
    // Before the first exposure only the wish is stored, and eventFilter acts on it later; a
    // hidden window likewise keeps it for its next show.
    if (m_caption && isVisible() && !m_awaitingExposure) m_caption->setVisible(visible);
    m_captionVisible = visible;
}

void CFullScreenWnd::btnNormalScreenClicked()
{
    if (m_caption) m_caption->hide();
    hide();
}

void CFullScreenWnd::PlaceForShow()
{
    Relayout();
}

void CFullScreenWnd::showEvent(QShowEvent* e)
{
    emit signalFullScreenSwithed(1);
    createCaption();
    // The windows over this one show once it is on the screen: a window manager stacks a window
    // above those that stand over it only when it knows it (mapped), not when they come first.
    m_awaitingExposure = true;
    // Installing the same filter again at each show does not double it: Qt keeps one entry per
    // filter object.
    if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
    PlacedDialog::showEvent(e);
}

bool CFullScreenWnd::eventFilter(QObject* watched, QEvent* event)
{
    QWindow* handle = windowHandle();
    // Expose events also arrive when a window is covered or uncovered, so the flag lets one
    // through per show. It is cleared before the signal, so a slot that calls SetCaptionVisible
    // reaches the caption directly.
    if (watched == handle && event->type() == QEvent::Expose && m_awaitingExposure && handle->isExposed()) {
        m_awaitingExposure = false;
        if (m_captionVisible && m_caption) m_caption->show();
        emit signalFullScreenExposed();
    }
    return PlacedDialog::eventFilter(watched, event);
}

void CFullScreenWnd::hideEvent(QHideEvent* e)
{
    // A window hidden before it was exposed must not bring up its caption afterwards.
    m_awaitingExposure = false;
    if (m_caption && m_caption->isVisible()) m_caption->hide();
    emit signalFullScreenSwithed(0);
    QDialog::hideEvent(e);
}

void CFullScreenWnd::paintEvent(QPaintEvent*)
{
    emit signalRefreshVideo();
}

void CFullScreenWnd::UpdateDragCursor(bool dragging)
{
    std::uint32_t zoom = 0;
    m_settings.GetTenZoomRate(&zoom);
    m_form->videoframe()->setCursor(PanCursorShape(zoom, dragging));
}

void CFullScreenWnd::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_moved = false;
        m_lastPosition = e->globalPos();
        QWidget* bottom = m_form->frame_bottom();
        QWidget* video = m_form->videoframe();
        // True for a press on the black margin around the picture; such a drag sends no pan steps.
        m_marginPress = bottom->rect().contains(bottom->mapFromGlobal(e->globalPos())) &&
                        !video->rect().contains(video->mapFromGlobal(e->globalPos()));
    }
    QDialog::mousePressEvent(e);
}

void CFullScreenWnd::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) {
        if (!m_marginPress) {
            // Each step is the previous position minus the new one: from (500, 300) to (490, 305)
            // it is (10, -5). The position is then updated, so steps add up and are not totals
            // since the press.
            emit PanValueChange(m_lastPosition - e->globalPos());
            m_moved = true;
            UpdateDragCursor(true);
        }
        m_lastPosition = e->globalPos();
    }
    QDialog::mouseMoveEvent(e);
}

void CFullScreenWnd::mouseReleaseEvent(QMouseEvent* e)
{
    // A drag on the margin never sets m_moved, so it leaves full screen like a tap.
    if (e->button() == Qt::LeftButton && !m_moved) hide();
    UpdateDragCursor(false);
    QDialog::mouseReleaseEvent(e);
}

void CFullScreenWnd::mouseDoubleClickEvent(QMouseEvent* e)
{
    hide();
    QDialog::mouseDoubleClickEvent(e);
}

CExitFullButtonCat::CExitFullButtonCat(QWidget* anchor, QWidget* page, QWidget* parent)
    : PlacedDialog(parent, Qt::FramelessWindowHint), m_anchor(anchor)
{
    TranslucentOrBlack(this);
    m_form.build(&IUIFactory::createExitFullButton, this);
    ConnectEscapeToPage(this, page);
}

void CExitFullButtonCat::SetTexts(const QString& first, const QString& second)
{
    if (!first.isEmpty()) m_form->labelDetail1()->setText(first);
    if (!second.isEmpty()) m_form->labelDetail2()->setText(second);
}

void CExitFullButtonCat::Reposition()
{
    if (!m_anchor) return;
    const QPoint origin = AnchorOrigin(m_anchor);
    // Centred and flush with the bottom edge: a 400 x 60 caption over a 1920 x 1080 anchor at (0,
    // 0) lands at (760, 1020).
    move(origin.x() + (m_anchor->width() - width()) / 2, origin.y() + m_anchor->height() - height());
}

void CExitFullButtonCat::PlaceForShow()
{
    // The form places its labels without a layout, so it may have no size hint: then it keeps its size.
    if (const QSize hint = sizeHint(); hint.isValid()) resize(hint);
    // Placing uses the caption's width and height, so it comes after the resize.
    Reposition();
}
