// Turns a picture about its vertical centre line like a card: in from edge-on to face-on, out the other
// way, fading with the angle.
#pragma once

#include "effects/animation_parts.h"
#include "effects/effect_types.h"
#include "effects/in_out_effect.h"
#include "platform/win/export.h"

#include <QPixmap>
#include <QPoint>

class FlipPanel;
class QWidget;

class QZ_EXPORT EffectFlip : public effects::InOutEffect {
    Q_OBJECT

public:
    EffectFlip();
    ~EffectFlip() override;

    // Prepares a panel of the pixmap's width and 1.2 times its height at `position` and a time line of
    // `duration` ms.
    void SetEffectParam(QPixmap pixmap, QPoint position, tagEffectType type, int duration, QWidget* parent,
                        Qt::WindowFlags flags);
    void Start();
    void HideEffect();

private slots:
    void FlipImage(int nFrame);

private:
    effects::AnimationParts<FlipPanel> m_parts;
};
