/*
 * Cross-fades two pictures while both change size. The leaving picture must be set before
 * setProgress, because its width is the base for both scaled copies. setProgress makes the copies,
 * and paintEvent draws them at positions worked out from the same progress, so size and place
 * agree. Asking for a repaint is left to the caller.
 */
#include "effects/fade_widget.h"

#include <QPainter>

namespace {

QPixmap ScaledToWidth(const QPixmap& pixmap, double width)
{
    // The height follows the aspect ratio; a width of 0 gives a null pixmap.
    return pixmap.scaledToWidth(static_cast<int>(width), Qt::FastTransformation);
}

}  // namespace

FadeWidget::FadeWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setAttribute(Qt::WA_TranslucentBackground, false);
}

FadeWidget::~FadeWidget() = default;

void FadeWidget::setLeavingPixmap(const QPixmap& pixmap, int type)
{
    m_leaving = pixmap;
    m_type = type;
    m_size = pixmap.size();
}

void FadeWidget::setArrivingPixmap(const QPixmap& pixmap)
{
    m_arriving = pixmap;
}

void FadeWidget::setProgress(double progress)
{
    m_progress = progress;
    const double w = m_size.width();
    const bool in = m_type == 0;
    // With a width of 400 and progress 0.5, zooming in makes the leaving picture 500 wide and the
    // arriving one 200; zooming out swaps these widths.
    m_scaledLeaving = ScaledToWidth(m_leaving, in ? w * (1 + progress / 2) : w * (1 - progress));
    if (!m_arriving.isNull())
        m_scaledArriving = ScaledToWidth(m_arriving, in ? w * progress : w * (1 + (1 - progress) / 2));
}

// The pictures stay centred: each is drawn at the stored size times a factor of the progress.
QPoint FadeWidget::positionAt(double factor) const
{
    return {static_cast<int>(m_size.width() * factor), static_cast<int>(m_size.height() * factor)};
}

QPoint FadeWidget::leavingPosition() const
{
    const double p = m_progress;
    // Each factor is half the change in width, with its sign turned: zooming in at progress 1 the
    // picture is 1.5 times as wide, so it starts a quarter of the width to the left.
    return positionAt(m_type == 0 ? -p / 4 : p / 2);
}

QPoint FadeWidget::arrivingPosition() const
{
    const double p = m_progress;
    // Zooming out at progress 0.5, a picture 1.25 times as wide starts at 0.125 - 0.25 = -0.125 of
    // the width.
    return positionAt(m_type == 0 ? (1 - p) / 2 : p / 4 - 0.25);
}

void FadeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), QBrush(QColor(0, 0, 0, 255), Qt::SolidPattern));

    const auto drawLeaving = [&] {
        painter.setOpacity(1 - m_progress);
        painter.drawPixmap(leavingPosition(), m_scaledLeaving);
    };
    const auto drawArriving = [&] {
        // Null without an arriving picture, and also at progress 0 when zooming in, where the
        // width is 0.
        if (m_scaledArriving.isNull()) return;
        painter.setOpacity(m_progress);
        painter.drawPixmap(arrivingPosition(), m_scaledArriving);
    };
    // The arriving picture goes over the leaving one when zooming in, under it when zooming out.
    if (m_type == 0) {
        drawLeaving();
        drawArriving();
    } else {
        drawArriving();
        drawLeaving();
    }
}
