#include "forms/widgets/qdragtitle.h"

#include "forms/widgets/outermost_widget.h"

#include <QMouseEvent>
#include <QWindow>

QDragTitle::QDragTitle(QWidget* parent, QWidget* target)
    : QFrame(parent), m_target(target ? target : forms::OutermostWidget(this))
{
}

QDragTitle::~QDragTitle() = default;

void QDragTitle::mousePressEvent(QMouseEvent* event)
{
    // A press with any button starts a move, as a press on a window caption does.
    event->accept();
    if (!m_target) return;
    m_drag = Drag::Pressed;
    m_pressOffset = event->globalPos() - m_target->pos();
}

void QDragTitle::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (m_drag == Drag::None || !m_target) return;
    if (event->buttons() == Qt::NoButton) {
        m_drag = Drag::None;
        return;
    }
    if (m_drag == Drag::Pressed) {
        // The window system runs the move itself; where it refuses, the window follows the mouse by hand.
        QWindow* window = m_target->windowHandle();
        if (window && window->startSystemMove()) {
            m_drag = Drag::None;
            return;
        }
        m_drag = Drag::ByHand;
    }
    m_target->move(event->globalPos() - m_pressOffset);
}

void QDragTitle::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->buttons() == Qt::NoButton) m_drag = Drag::None;
}

void QDragTitle::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_target) return;
    if (m_target->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        m_target->showNormal();
    else
        m_target->showMaximized();
}
