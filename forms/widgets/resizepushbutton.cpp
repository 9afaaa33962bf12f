#include "forms/widgets/resizepushbutton.h"

#include "forms/widgets/outermost_widget.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

namespace {

// The screen that holds the largest part of the window, as a window system picks a window's
// monitor; null when the window lies on no screen.
QScreen* ScreenOfWindow(const QWidget* window)
{
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    const QRect frame = window->frameGeometry();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

// The new length along one axis: at least the minimum, then at most the maximum.
int Clamped(int length, int minimum, int maximum)
{
    if (length <= minimum) length = minimum;
    if (maximum < length) length = maximum;
    return length;
}

}  // namespace

ResizePushButton::ResizePushButton(QWidget* parent) : QPushButton(parent), m_target(forms::OutermostWidget(this))
{
}

ResizePushButton::~ResizePushButton() = default;

bool ResizePushButton::targetResizable() const
{
    return m_target &&
           !(m_target->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

void ResizePushButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && targetResizable()) {
        m_dragging = true;
        m_pressPosition = event->globalPos();
        m_pressSize = m_target->size();
    }
    QPushButton::mousePressEvent(event);
}

void ResizePushButton::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) && m_dragging && targetResizable()) {
        const QPoint moved = event->globalPos() - m_pressPosition;
        int width = Clamped(m_pressSize.width() + moved.x(), m_target->minimumWidth(), m_target->maximumWidth());
        int height =
            Clamped(m_pressSize.height() + moved.y(), m_target->minimumHeight(), m_target->maximumHeight());
        // The whole screen counts, not only its work area.
        if (const QScreen* screen = ScreenOfWindow(m_target)) {
            width = std::min(width, screen->geometry().width());
            height = std::min(height, screen->geometry().height());
        }
        m_target->resize(width, height);
    }
    QPushButton::mouseMoveEvent(event);
}

void ResizePushButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) m_dragging = false;
    QPushButton::mouseReleaseEvent(event);
}
