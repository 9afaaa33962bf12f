// Slides a picture into or out of a fixed rectangle of the screen, on a tool window of its own that
// keeps only the part the picture covers, with an ease-in, ease-out motion.
#pragma once

#include "effects/animation_parts.h"
#include "effects/effect_types.h"
#include "effects/in_out_effect.h"
#include "platform/win/export.h"

#include <QPixmap>
#include <QPoint>

class WipePanel;

class QZ_EXPORT EffectWipe : public effects::InOutEffect {
    Q_OBJECT

public:
    // The panel is made here and kept for every animation.
    EffectWipe();
    ~EffectWipe() override;

    // Places the panel at `position` (screen coordinates) with the picture's size and prepares a time
    // line of `duration` ms.
    void SetEffectParam(QPixmap pixmap, QPoint position, tagEffectType type, tagWipeMode mode, int duration);
    void Start();
    void HideEffect();

private slots:
    void MoveImage(int nFrame);

private:
    effects::AnimationParts<WipePanel> m_parts;
    tagWipeMode m_mode = WipeRight;
    int m_width = 0;
    int m_height = 0;
};
