// A zooming cross-fade between two pictures on an opaque black panel: the leaving picture grows toward
// the viewer (in) or shrinks away (out) while it fades, and the arriving picture fades in about the same
// centre. Made and freed only through newEffect and deleteEffect.
#pragma once

#include "effects/animation_parts.h"
#include "effects/effect_types.h"
#include "effects/in_out_effect.h"
#include "platform/win/export.h"

#include <QPixmap>
#include <QPoint>

class FadeWidget;
class QWidget;

class QZ_EXPORT EffectFade : public effects::InOutEffect {
    Q_OBJECT

public:
    static EffectFade* newEffect();
    static void deleteEffect(EffectFade* effect);  // null is ignored

    // Prepares a panel of the leaving picture's size at `position` and a time line of `duration` ms.
    void SetEffectParam(QPixmap pixmap, QPoint position, tagEffectType type, int duration, QWidget* parent,
                        Qt::WindowFlags flags);
    // The arriving picture; call it after SetEffectParam (before, there is no panel to take it).
    void SetPixmapIn(QPixmap pixmap);
    void Start();
    void HideEffect();

private slots:
    void ResizeImage(int nFrame);
    // Stands in for the shared end slot: an animation of any other type ends without a signal.
    void FinishAnimation();

private:
    EffectFade();
    ~EffectFade() override;

    effects::AnimationParts<FadeWidget> m_parts;
};
