/*
 * Runs a time line from 0 to 100 and hands each frame to a FadeWidget as a progress from 0 to 1.
 * The expected order is SetEffectParam, SetPixmapIn, Start. Each SetEffectParam replaces the
 * panel, so the arriving picture has to be given again afterwards.
 */
#include "effects/effect_fade.h"

#include "effects/fade_widget.h"

namespace {

constexpr int kFadeInterval = 10;

}  // namespace

EffectFade::EffectFade() = default;
EffectFade::~EffectFade() = default;

EffectFade* EffectFade::newEffect()
{
    return new EffectFade;
}

void EffectFade::deleteEffect(EffectFade* effect)
{
    delete effect;
}

void EffectFade::SetEffectParam(QPixmap pixmap, QPoint position, tagEffectType type, int duration,
                                QWidget* parent, Qt::WindowFlags flags)
{
    m_type = type;
    m_parts.replaceTimeLine(this, {duration, QEasingCurve::Linear, 0, 100, kFadeInterval},
                            &EffectFade::ResizeImage, &EffectFade::FinishAnimation);

    auto* panel = new FadeWidget(parent, flags);
    panel->setLeavingPixmap(pixmap, type);
    panel->resize(pixmap.size());
    panel->move(position);
    panel->raise();
    // Start shows the panel at once for both types, before a frame has set any progress, so the
    // starting state is put in place here.
    panel->setProgress(0.0);
    m_parts.replacePanel(panel);
}

void EffectFade::SetPixmapIn(QPixmap pixmap)
{
    if (FadeWidget* panel = m_parts.panel()) panel->setArrivingPixmap(pixmap);
}

void EffectFade::Start()
{
    if (m_parts.start()) m_parts.showFrame();
}

void EffectFade::HideEffect()
{
    m_parts.hidePanel();
}

void EffectFade::ResizeImage(int nFrame)
{
    FadeWidget* panel = m_parts.panel();
    if (!panel) return;
    // The frame is a percentage: frame 25 gives 0.25.
    panel->setProgress(nFrame / 100.0);
    m_parts.showFrame();
}

// Only the two known types end with a signal.
void EffectFade::FinishAnimation()
{
    if (m_type == EffectIn || m_type == EffectOut) InOutEffect::FinishAnimation();
}
