#include "effects/effect_wipe.h"

#include "effects/move_offset.h"
#include "effects/panel_look.h"
#include "effects/wipe_panel.h"

EffectWipe::EffectWipe() : m_parts(new WipePanel) {}

EffectWipe::~EffectWipe() = default;

void EffectWipe::SetEffectParam(QPixmap pixmap, QPoint position, tagEffectType type, tagWipeMode mode, int duration)
{
    m_type = type;
    m_mode = mode;
    m_width = pixmap.width();
    m_height = pixmap.height();
    const int lastFrame = mode == WipeLeft || mode == WipeRight ? m_width : m_height;
    m_parts.replaceTimeLine(this, {duration, QEasingCurve::InOutSine, 0, lastFrame}, &EffectWipe::MoveImage,
                            &EffectWipe::FinishAnimation);

    WipePanel* panel = m_parts.panel();
    panel->setPixmap(pixmap);
    panel->resize(m_width, m_height);
    panel->move(position);
}

// An out animation starts with the whole picture shown, also when the panel still holds the last frame
// of an earlier run; an in animation shows the panel with its first frame change.
void EffectWipe::Start()
{
    if (m_parts.start() && m_type == EffectOut) MoveImage(m_parts.timeLine()->startFrame());
}

void EffectWipe::HideEffect()
{
    m_parts.hidePanel();
}

void EffectWipe::MoveImage(int nFrame)
{
    WipePanel* panel = m_parts.panel();
    const QPoint offset = effects::MoveOffset(m_type, m_mode, nFrame, m_width, m_height);
    panel->setOffset(offset.x(), offset.y());
    effects::SetVisibleRegion(panel, QRegion(offset.x(), offset.y(), m_width, m_height));
    m_parts.showFrame();
}
