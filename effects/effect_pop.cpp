/*
 * Turns a running frame number into a picture scale and drives a panel with it. SetEffectParam
 * must come first: it makes the panel and the time line anew for the animation and stores the
 * type. Start then runs the time line, whose frames go to ResizeImage, which asks PopScale for the
 * scale and passes it to the panel before showing the frame. FinishAnimation reports the end.
 */
#include "effects/effect_pop.h"

#include "effects/mask_image.h"
#include "effects/pop_panel.h"

#include <QPainter>

namespace {

constexpr double kOvershoot = 1.3;

// The scale of frame n: in runs frames 50..130 (0.65 up to 1.3, back to 1.0), out runs 0..130 (1.0 up
// to 1.3, down to 0).
double PopScale(tagEffectType type, int n)
{
    // The two halves meet at frame 100, where both give 1.3; frame 115 gives 1.3 - 0.15 = 1.15.
    if (type == EffectIn) return n <= 100 ? n / 100.0 * kOvershoot : kOvershoot - (n - 100) / 100.0;
    // Both formulas give 1.3 at frame 30. The shrink is steeper than the growth: frame 80 gives 50
    // / 100.0 * 1.3 = 0.65.
    return n <= 30 ? n / 100.0 + 1 : (130 - n) / 100.0 * kOvershoot;
}

}  // namespace

EffectPop::EffectPop() = default;
EffectPop::~EffectPop() = default;

void EffectPop::SetEffectParam(QPixmap pixmap, QPoint position, tagEffectType type, bool useMask,
                               tagPopStartMode startMode, int duration, QWidget* parent, Qt::WindowFlags flags)
{
    m_type = type;
    m_startMode = startMode;
    m_parts.replaceTimeLine(this, {duration, QEasingCurve::Linear, type == EffectIn ? 50 : 0, 130},
                            &EffectPop::ResizeImage, &EffectPop::FinishAnimation);

    const double w = pixmap.width();
    const double h = pixmap.height();
    auto* panel = new PopPanel(parent, flags);
    panel->setContent(pixmap, useMask ? CreateDialogMask(pixmap.width(), pixmap.height()) : QBitmap(), useMask,
                      startMode);
    panel->resize(static_cast<int>(w * 130 / 100), static_cast<int>(h * 130 / 100));
    // The spare 30 % is split between both sides: a picture 200 wide at x = 100 gets a panel 260
    // wide at x = 70, so at 100 % it again starts at 100.
    if (startMode == PopFromCentre)
        panel->move(static_cast<int>(position.x() - w * 30 / 100 / 2), static_cast<int>(position.y() - h * 30 / 100 / 2));
    else
        panel->move(position);
    m_parts.replacePanel(panel);
}

// An in animation shows the panel with its first frame change.
void EffectPop::Start()
{
    // An out animation shows the whole picture at once instead of waiting for a first frame
    // change.
    if (!m_parts.start() || m_type != EffectOut) return;
    if (PopPanel* panel = m_parts.panel()) panel->setScale(1.0);
    m_parts.showFrame();
}

void EffectPop::HideEffect()
{
    m_parts.hidePanel();
}

void EffectPop::ResizeImage(int nPercent)
{
    PopPanel* panel = m_parts.panel();
    if (!panel) return;
    panel->setScale(PopScale(m_type, nPercent));
    m_parts.showFrame();
}

QBitmap EffectPop::CreateDialogMask(int width, int height)
{
    QImage mask = effects::NewMaskImage(width, height, effects::MaskFill::Shown);
    // A width or height of zero gives a null image, which no painter can draw on.
    if (mask.isNull()) return {};
    QPainter painter(&mask);
    for (int corner = 1; corner <= 4; ++corner) {
        const QPixmap picture(QStringLiteral(":/image/dialog_mask%1.png").arg(corner));
        if (picture.isNull()) continue;
        // Odd corners stand at the left and even ones at the right; 1 and 2 are at the top, 3 and
        // 4 at the bottom.
        const int x = corner % 2 == 1 ? 0 : width - picture.width();
        const int y = corner <= 2 ? 0 : height - picture.height();
        painter.drawPixmap(x, y, picture);
    }
    painter.end();
    return QBitmap::fromImage(mask);
}
