/*
 * Places the window when the program shows it, then again at the first expose that follows, which
 * an event filter on the native window reports.
 */
#include "camera/placed_dialog.h"

#include <QShowEvent>
#include <QWindow>

void PlacedDialog::PlaceForShow()
{
    if (testAttribute(Qt::WA_Moved)) return;
    adjustPosition(parentWidget());
    setAttribute(Qt::WA_Moved, false);  // centred, not placed by the caller: centred again at the next show
}

void PlacedDialog::showEvent(QShowEvent* e)
{
    // Spontaneous shows come from the window system, such as restoring a minimised window, and
    // leave the place alone.
    if (!e->spontaneous()) {
        PlaceForShow();
        m_placeWhenExposed = true;
        if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
    }
    QDialog::showEvent(e);
}

bool PlacedDialog::eventFilter(QObject* watched, QEvent* event)
{
    QWindow* handle = windowHandle();
    if (watched == handle && event->type() == QEvent::Expose && m_placeWhenExposed && handle->isExposed()) {
        // Cleared first, so that later exposes do not move the window.
        m_placeWhenExposed = false;
        PlaceForShow();
    }
    return QDialog::eventFilter(watched, event);
}
