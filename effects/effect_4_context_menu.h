// Unrolls the picture of a pop-up menu downward from its top edge as the menu opens (in), and rolls it
// up toward that edge as it closes (out). Made and freed only through newEffect and deleteEffect.
#pragma once

#include "effects/animation_parts.h"
#include "effects/effect_types.h"
#include "effects/in_out_effect.h"
#include "platform/win/export.h"

#include <QPixmap>
#include <QPoint>

class ContextMenuWidget;
class QWidget;

class QZ_EXPORT Effect4ContextMenu : public effects::InOutEffect {
    Q_OBJECT

public:
    static Effect4ContextMenu* newEffect();
    static void deleteEffect(Effect4ContextMenu* effect);  // null is ignored

    // Prepares a hidden panel of the pixmap's size at `position` and a time line of `duration` ms.
    void SetEffectParam(QPixmap pixmap, QPoint position, tagEffectType type, int duration, QWidget* parent,
                        Qt::WindowFlags flags);
    void Start();
    void HideEffect();

private slots:
    void ChangeImage(int nFrame);

private:
    Effect4ContextMenu();
    ~Effect4ContextMenu() override;

    effects::AnimationParts<ContextMenuWidget> m_parts;
    int m_height = 0;
};
