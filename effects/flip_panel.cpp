/*
 * Draws the picture turned by the stored angle, with an opacity that falls as the angle grows.
 */
#include "effects/flip_panel.h"

#include "effects/panel_look.h"

#include <QPainter>
#include <QTransform>

FlipPanel::FlipPanel(QWidget* parent, Qt::WindowFlags flags, const QPixmap& pixmap)
    : QWidget(parent, flags), m_pixmap(pixmap)
{
    effects::LetBackgroundShowThrough(this);
}

FlipPanel::~FlipPanel() = default;

void FlipPanel::setAngle(int degrees)
{
    m_angle = degrees;
}

void FlipPanel::paintEvent(QPaintEvent*)
{
    const int centre = width() / 2;
    QTransform turn;
    // The origin moves to the centre line before the turn, so that the picture turns about that
    // line; drawing at -centre puts its left edge back at the panel's border.
    turn.translate(centre, 0);
    turn.rotate(m_angle, Qt::YAxis);

    QPainter painter(this);
    // 45 degrees gives opacity 0.5.
    painter.setOpacity((90 - m_angle) / 90.0);
    painter.setTransform(turn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(-centre, 0, m_pixmap);
}
