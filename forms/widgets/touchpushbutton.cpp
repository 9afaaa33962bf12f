#include "forms/widgets/touchpushbutton.h"

#include <QMouseEvent>

TouchPushButton::TouchPushButton(QWidget* parent) : QPushButton(parent) {}

TouchPushButton::~TouchPushButton() = default;

void TouchPushButton::mousePressEvent(QMouseEvent* event)
{
    // Touches reach the button as mouse events synthesised from them; the hold is measured between the
    // event times of the touch's start and end.
    m_held = isEnabled() && event->source() != Qt::MouseEventNotSynthesized;
    if (m_held) {
        m_heldSince = event->timestamp();
        setDown(true);
    }
    QPushButton::mousePressEvent(event);
}

void TouchPushButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool heldLongEnough = m_held && event->timestamp() - m_heldSince >= kHoldMilliseconds;
    m_held = false;
    if (heldLongEnough) {
        // The release is not passed on, so no clicked() follows.
        event->accept();
        emit rightButtonClicked();
        setDown(false);
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}
