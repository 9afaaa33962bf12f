/*
 * Uses the time line's frame as an angle in degrees, 0 being face-on and 90 edge-on, and passes it
 * to the panel that draws the picture. SetEffectParam has to come before Start.
 */
#include "effects/effect_flip.h"

#include "effects/flip_panel.h"

EffectFlip::EffectFlip() = default;
EffectFlip::~EffectFlip() = default;

void EffectFlip::SetEffectParam(QPixmap pixmap, QPoint position, tagEffectType type, int duration, QWidget* parent,
                                Qt::WindowFlags flags)
{
    m_type = type;
    m_parts.replaceTimeLine(this, {duration, QEasingCurve::Linear, 0, 90}, &EffectFlip::FlipImage,
                            &EffectFlip::FinishAnimation);

    auto* panel = new FlipPanel(parent, flags, pixmap);
    panel->resize(pixmap.width(), static_cast<int>(pixmap.height() * 1.2));
    panel->move(position);
    m_parts.replacePanel(panel);
}

// An in animation shows the panel with its first frame change.
void EffectFlip::Start()
{
    if (!m_parts.start() || m_type != EffectOut) return;
    // A finished out run leaves the panel at 90, so a repeated one must be turned back before it
    // is shown.
    if (FlipPanel* panel = m_parts.panel()) panel->setAngle(0);
    m_parts.showFrame();
}

void EffectFlip::HideEffect()
{
    m_parts.hidePanel();
}

void EffectFlip::FlipImage(int nFrame)
{
    FlipPanel* panel = m_parts.panel();
    if (!panel) return;
    // Frame 30 gives 60 degrees on the way in and 30 on the way out.
    panel->setAngle(m_type == EffectIn ? 90 - nFrame : nFrame);
    m_parts.showFrame();
}
