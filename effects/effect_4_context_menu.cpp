/*
 * Animates a menu by masking a panel that holds the whole picture, so that nothing is redrawn at
 * another size. SetEffectParam must come before Start, which does nothing without a time line. The
 * time line then drives ChangeImage frame by frame and ends in the inherited FinishAnimation.
 */
#include "effects/effect_4_context_menu.h"

#include "effects/context_menu_widget.h"
#include "effects/panel_look.h"

Effect4ContextMenu::Effect4ContextMenu() = default;
Effect4ContextMenu::~Effect4ContextMenu() = default;

Effect4ContextMenu* Effect4ContextMenu::newEffect()
{
    return new Effect4ContextMenu;
}

void Effect4ContextMenu::deleteEffect(Effect4ContextMenu* effect)
{
    delete effect;
}

void Effect4ContextMenu::SetEffectParam(QPixmap pixmap, QPoint position, tagEffectType type, int duration,
                                        QWidget* parent, Qt::WindowFlags flags)
{
    m_type = type;
    m_height = pixmap.height();
    // The frame range is the picture's height, so a frame number is a count of pixel rows.
    m_parts.replaceTimeLine(this, {duration, QEasingCurve::Linear, 0, m_height}, &Effect4ContextMenu::ChangeImage,
                            &Effect4ContextMenu::FinishAnimation);

    auto* panel = new ContextMenuWidget(parent, flags, pixmap);
    panel->resize(pixmap.size());
    panel->move(position);
    panel->hide();
    m_parts.replacePanel(panel);
}

// An out animation starts with the whole menu; an in animation shows the panel with its first frame
// change.
void Effect4ContextMenu::Start()
{
    if (m_parts.start() && m_type == EffectOut) m_parts.showFrame();
}

void Effect4ContextMenu::HideEffect()
{
    m_parts.hidePanel();
}

void Effect4ContextMenu::ChangeImage(int nFrame)
{
    ContextMenuWidget* panel = m_parts.panel();
    if (!panel) return;
    // For a menu 200 pixels high, frame 50 leaves the top 50 rows visible on the way in and the
    // top 150 on the way out.
    const int visibleHeight = m_type == EffectIn ? nFrame : m_height - nFrame;
    effects::SetVisibleRegion(panel, QRegion(0, 0, panel->width(), visibleHeight));
    m_parts.showFrame();
}
