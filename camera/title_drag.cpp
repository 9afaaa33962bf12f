/*
 * Acts as an event filter on the title widget and turns left-button drags into moves of the
 * window. A press stores the global cursor position; each later move shifts the window by the
 * distance covered since the stored point and then stores the new one.
 */
#include "camera/title_drag.h"

#include <QMouseEvent>
#include <QWidget>

TitleDrag::TitleDrag(QWidget* title, QWidget* window) : QObject(window), m_title(title), m_window(window)
{
    if (m_title) m_title->installEventFilter(this);
}

bool TitleDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_title) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        m_dragPoint = mouse->globalPos();
        m_window->setCursor(Qt::SizeAllCursor);
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton)) return false;
        // Global coordinates stay valid while the title travels with the window: a cursor going
        // from x 500 to x 512 moves the window by 12.
        const QPoint step = mouse->globalPos() - m_dragPoint;
        m_dragPoint = mouse->globalPos();
        m_window->move(m_window->pos() + step);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
        m_window->setCursor(Qt::ArrowCursor);
        return true;
    default:
        return false;
    }
}
