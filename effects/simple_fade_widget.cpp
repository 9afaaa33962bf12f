/*
 * Paints one picture at the stored opacity, which starts at 0.0, so nothing can be seen until
 * setOpacity is called. setOpacity asks for no repaint.
 */
#include "effects/simple_fade_widget.h"

#include "effects/panel_look.h"

#include <QPainter>

SimpleFadeWidget::SimpleFadeWidget(QWidget* parent, Qt::WindowFlags flags, const QPixmap& pixmap)
    : QWidget(parent, flags), m_pixmap(pixmap)
{
    effects::LetBackgroundShowThrough(this);
}

SimpleFadeWidget::~SimpleFadeWidget() = default;

void SimpleFadeWidget::setOpacity(double opacity)
{
    m_opacity = opacity;
}

void SimpleFadeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_pixmap);
}
