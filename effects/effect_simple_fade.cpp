/*
 * Maps frames 0 to 100 to the opacity of a panel that is made anew for each animation.
 * SetEffectParam must run before Start, since it supplies both the panel and the time line. While
 * the time line runs, ChangeImage sets the opacity and shows each frame; at the end the inherited
 * FinishAnimation emits the signal for the stored type.
 */
#include "effects/effect_simple_fade.h"

#include "effects/simple_fade_widget.h"

EffectSimpleFade::EffectSimpleFade() = default;
EffectSimpleFade::~EffectSimpleFade() = default;

EffectSimpleFade* EffectSimpleFade::newEffect()
{
    return new EffectSimpleFade;
}

void EffectSimpleFade::deleteEffect(EffectSimpleFade* effect)
{
    delete effect;
}

void EffectSimpleFade::SetEffectParam(QPixmap pixmap, QPoint position, tagEffectType type, int duration,
                                      QWidget* parent, Qt::WindowFlags flags)
{
    m_type = type;
    m_parts.replaceTimeLine(this, {duration, QEasingCurve::Linear, 0, 100}, &EffectSimpleFade::ChangeImage,
                            &EffectSimpleFade::FinishAnimation);

    auto* panel = new SimpleFadeWidget(parent, flags, pixmap);
    panel->resize(pixmap.size());
    panel->move(position);
    panel->hide();
    m_parts.replacePanel(panel);
}

// An in animation shows the panel with its first frame change.
void EffectSimpleFade::Start()
{
    // Only an out animation needs a picture before the first frame change, at full opacity.
    if (!m_parts.start() || m_type != EffectOut) return;
    if (SimpleFadeWidget* panel = m_parts.panel()) panel->setOpacity(1.0);
    m_parts.showFrame();
}

void EffectSimpleFade::HideEffect()
{
    m_parts.hidePanel();
}

void EffectSimpleFade::ChangeImage(int nFrame)
{
    SimpleFadeWidget* panel = m_parts.panel();
    if (!panel) return;
    // Frame 25 gives opacity 0.25 on the way in and 0.75 on the way out.
    panel->setOpacity((m_type == EffectIn ? nFrame : 100 - nFrame) / 100.0);
    m_parts.showFrame();
}
