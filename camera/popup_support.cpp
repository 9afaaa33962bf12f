/*
 * Small helpers without state of their own; each works on the widgets or the fade pointer that its
 * caller hands in.
 */
#include "camera/popup_support.h"

#include "camera/camera_helpers.h"

#include <QShortcut>
#include <QWidget>

bool TranslucentOrBlack(QWidget* popup)
{
    if (SupportsScreenMask()) {
        popup->setAttribute(Qt::WA_TranslucentBackground);
        return true;
    }
    QPalette palette = popup->palette();
    palette.setColor(QPalette::Window, Qt::black);
    popup->setPalette(palette);
    popup->setAutoFillBackground(true);
    return false;
}

void ConnectEscapeToPage(QWidget* owner, QObject* page)
{
    // The string-based connection looks the slot up at run time, so any QObject with an
    // OnEscClicked() slot can be the page.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), owner, nullptr, nullptr, Qt::WindowShortcut);
    if (page) QObject::connect(escape, SIGNAL(activated()), page, SLOT(OnEscClicked()));
}

QPoint AnchorOrigin(const QWidget* anchor)
{
    return anchor->mapToGlobal(QPoint(0, 0));
}

void PlaceAlongRightEdge(QWidget* bar, const QWidget* anchor, int topOffset)
{
    if (!anchor) return;
    const QPoint origin = AnchorOrigin(anchor);
    // An 800x600 anchor at (100, 50), a bar 60 wide and an offset of 40 give x = 840, y = 90 and
    // height 560.
    bar->move(origin.x() + anchor->width() - bar->width(), origin.y() + topOffset);
    bar->resize(bar->width(), anchor->height() - topOffset);
}

Qt::CursorShape PanCursorShape(unsigned zoomLevel, bool dragging)
{
    if (zoomLevel == 0) return Qt::ArrowCursor;
    return dragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
}

void EndTextFade(QObject* owner, QTimeLine*& fade)
{
    if (!fade) return;
    // Deleting the fade here would destroy it while its own signal is still being delivered.
    fade->disconnect(owner);
    fade->deleteLater();
    fade = nullptr;
}
