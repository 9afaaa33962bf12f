/*
 * Keeps the picture and its mask at full size and derives the scaled picture and the visible
 * region from them. setContent must come before setScale, which does the scaling and sets the
 * mask; paintEvent only draws the result. Mask and painting take their origin from the same start
 * mode and scale, so the cut always follows the picture.
 */
#include "effects/pop_panel.h"

#include "effects/mask_image.h"
#include "effects/panel_look.h"

#include <QPainter>

namespace {

// Must match the 130 / 100 by which EffectPop sizes the panel, or a centred picture would stand
// off the panel's middle.
constexpr double kRoom = 1.3;  // the panel is 130 % of the picture

}  // namespace

PopPanel::PopPanel(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

PopPanel::~PopPanel() = default;

void PopPanel::setContent(const QPixmap& picture, const QBitmap& cornerMask, bool useMask, int startMode)
{
    m_picture = picture;
    m_cornerMask = cornerMask;
    m_useMask = useMask;
    m_startMode = startMode;
}

QSize PopPanel::scaledSize() const
{
    return {static_cast<int>(m_picture.width() * m_scale), static_cast<int>(m_picture.height() * m_scale)};
}

// Where a picture scaled about the panel's centre starts.
QPoint PopPanel::centredOrigin() const
{
    const double w = m_picture.width();
    const double h = m_picture.height();
    // A picture 200 wide starts at 130 - 100 = 30 at scale 1.0 and at 0 at scale 1.3.
    return {static_cast<int>(w * kRoom / 2 - w * m_scale / 2), static_cast<int>(h * kRoom / 2 - h * m_scale / 2)};
}

void PopPanel::setScale(double scale)
{
    // Stored first, because scaledSize and centredOrigin read it.
    m_scale = scale;
    const QSize size = scaledSize();
    // Scales from the full-size picture each time, so losses do not add up from frame to frame.
    m_scaledPicture = m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);

    if (m_useMask) {
        const QBitmap scaledMask(m_cornerMask.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        const QBitmap panelMask = createPanelMask(static_cast<int>(m_picture.width() * kRoom),
                                                  static_cast<int>(m_picture.height() * kRoom), scaledMask);
        effects::SetVisibleRegion(this, QRegion(panelMask));
        return;
    }
    // Stays empty for any other start mode, which hides the whole panel; so does scale 0, where
    // the size is empty.
    QRegion visible;
    if (m_startMode == 0)
        visible = QRegion(QRect(QPoint(0, 0), size));
    else if (m_startMode == 1)
        visible = QRegion(QRect(centredOrigin(), size));
    effects::SetVisibleRegion(this, visible);
}

QBitmap PopPanel::createPanelMask(int width, int height, const QBitmap& scaledMask) const
{
    QImage image = effects::NewMaskImage(width, height, effects::MaskFill::CutAway);
    // Without a scaled mask, or with another start mode, the image stays wholly cut away.
    if (!image.isNull() && !scaledMask.isNull() && (m_startMode == 0 || m_startMode == 1)) {
        QPainter painter(&image);
        painter.drawPixmap(m_startMode == 0 ? QPoint(0, 0) : centredOrigin(), scaledMask);
    }
    return QBitmap::fromImage(image);
}

void PopPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(m_startMode == 0 ? QPoint(0, 0) : centredOrigin(), m_scaledPicture);
}
