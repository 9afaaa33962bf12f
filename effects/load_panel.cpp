/*
 * Draws the stored picture unscaled at the top-left corner; setPixmap only stores it and asks for
 * no repaint.
 */
#include "effects/load_panel.h"

#include "effects/panel_look.h"

#include <QPainter>

LoadPanel::LoadPanel(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    effects::LetBackgroundShowThrough(this);
}

LoadPanel::~LoadPanel() = default;

void LoadPanel::setPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
}

void LoadPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pixmap);
}
