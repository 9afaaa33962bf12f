/*
 * Copies the source rectangle of the picture to the panel's top-left corner without scaling.
 * setSourceRect drives it: it stores the rectangle, schedules a repaint and shows a hidden panel.
 */
#include "effects/slide_panel.h"

#include <QPainter>

SlidePanel::SlidePanel(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::SubWindow) {}

SlidePanel::~SlidePanel() = default;

void SlidePanel::setPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
}

void SlidePanel::setSourceRect(const QRect& source)
{
    m_source = source;
    update();
    if (isHidden()) show();
}

void SlidePanel::paintEvent(QPaintEvent*)
{
    // QPainter takes an empty source rectangle for the whole picture.
    if (m_source.isEmpty()) return;
    QPainter painter(this);
    painter.drawPixmap(QPoint(0, 0), m_pixmap, m_source);
}
