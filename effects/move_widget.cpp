/*
 * Draws the picture at the last offset set and lets the widget's border clip the rest; setOffset
 * only stores, so the caller must have the panel repainted.
 */
#include "effects/move_widget.h"

#include "effects/panel_look.h"

#include <QPainter>

MoveWidget::MoveWidget(QWidget* parent, Qt::WindowFlags flags, const QPixmap& pixmap)
    : QWidget(parent, flags), m_pixmap(pixmap)
{
    effects::LetBackgroundShowThrough(this);
}

MoveWidget::~MoveWidget() = default;

void MoveWidget::setOffset(int x, int y)
{
    m_offset = QPoint(x, y);
}

void MoveWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(m_offset, m_pixmap);
}
