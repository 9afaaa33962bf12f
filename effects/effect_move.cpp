/*
 * Slides a picture inside a panel that itself stays put: each frame is turned into an offset by
 * MoveOffset, and the panel draws the picture there. SetEffectParam stores the type, mode and size
 * that ChangeImage reads later, so it must run before Start.
 */
#include "effects/effect_move.h"

#include "effects/move_offset.h"
#include "effects/move_widget.h"

#include <utility>

namespace {

constexpr int kMoveInterval = 10;

// Frames run over the pixels the picture travels.
std::pair<int, int> MoveFrames(tagEffectType type, tagMoveMode mode, int width, int height, int distance)
{
    if (mode != MoveLeft && mode != MoveRight) return {0, height};
    if (distance <= 0) return {0, width};
    // The two types use opposite ends of the range. With a width of 200 and a distance of 50, an
    // in move runs from 150 to 200 and an out move from 0 to 50.
    return type == EffectIn ? std::pair{width - distance, width} : std::pair{0, distance};
}

}  // namespace

EffectMove::EffectMove() = default;
EffectMove::~EffectMove() = default;

EffectMove* EffectMove::newEffect()
{
    return new EffectMove;
}

void EffectMove::deleteEffect(EffectMove* effect)
{
    delete effect;
}

void EffectMove::SetEffectParam(QPixmap pixmap, QPoint position, tagEffectType type, tagMoveMode mode,
                                int duration, QWidget* parent, Qt::WindowFlags flags, int distance)
{
    m_type = type;
    m_mode = mode;
    m_width = pixmap.width();
    m_height = pixmap.height();

    const auto [first, last] = MoveFrames(type, mode, m_width, m_height, distance);
    m_parts.replaceTimeLine(this, {duration, QEasingCurve::Linear, first, last, kMoveInterval},
                            &EffectMove::ChangeImage, &EffectMove::FinishAnimation);

    auto* panel = new MoveWidget(parent, flags, pixmap);
    panel->resize(m_width, m_height);
    panel->move(position);
    panel->raise();
    panel->hide();
    m_parts.replacePanel(panel);
}

void EffectMove::Start()
{
    // Success also proves that a time line exists, which the startFrame() call below relies on.
    if (!m_parts.start()) return;
    // An in move goes through ChangeImage, so the picture has its first offset before the panel
    // appears; shown directly, it would flash up whole.
    if (m_type == EffectOut)
        m_parts.showFrame();  // the picture stands at (0, 0), whole
    else
        ChangeImage(m_parts.timeLine()->startFrame());
}

void EffectMove::HideEffect()
{
    m_parts.hidePanel();
}

void EffectMove::ChangeImage(int nFrame)
{
    MoveWidget* panel = m_parts.panel();
    if (!panel) return;
    const QPoint offset = effects::MoveOffset(m_type, m_mode, nFrame, m_width, m_height);
    panel->setOffset(offset.x(), offset.y());
    m_parts.showFrame();
}
