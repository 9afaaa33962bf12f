/*
 * Paints the menu's picture unscaled from the panel's top-left corner; the unrolling comes from a
 * mask set outside, so painting knows nothing of the animation.
 */
#include "effects/context_menu_widget.h"

#include "effects/panel_look.h"

#include <QPainter>

ContextMenuWidget::ContextMenuWidget(QWidget* parent, Qt::WindowFlags flags, const QPixmap& pixmap)
    : QWidget(parent, flags), m_pixmap(pixmap)
{
    effects::LetBackgroundShowThrough(this);
}

ContextMenuWidget::~ContextMenuWidget() = default;

void ContextMenuWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pixmap);
}
