/*
 * Paints a stored picture at a stored offset; the setters only keep their value and request no
 * repaint, so a change shows at the next paint event.
 */
#include "effects/wipe_panel.h"

#include <QPainter>

WipePanel::WipePanel()
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::Tool);
    setAttribute(Qt::WA_TranslucentBackground, false);
}

WipePanel::~WipePanel() = default;

void WipePanel::setPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
}

void WipePanel::setOffset(int x, int y)
{
    m_offset = QPoint(x, y);
}

void WipePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(m_offset, m_pixmap);
}
