// Fades one picture in or out on a see-through panel. Made and freed only through newEffect and
// deleteEffect.
#pragma once

#include "effects/animation_parts.h"
#include "effects/effect_types.h"
#include "effects/in_out_effect.h"
#include "platform/win/export.h"

#include <QPixmap>
#include <QPoint>

class SimpleFadeWidget;
class QWidget;

class QZ_EXPORT EffectSimpleFade : public effects::InOutEffect {
    Q_OBJECT

public:
    static EffectSimpleFade* newEffect();
    static void deleteEffect(EffectSimpleFade* effect);  // null is ignored

    // Prepares a hidden panel of the pixmap's size at `position` and a time line of `duration` ms.
    void SetEffectParam(QPixmap pixmap, QPoint position, tagEffectType type, int duration, QWidget* parent,
                        Qt::WindowFlags flags);
    void Start();
    void HideEffect();

private slots:
    void ChangeImage(int nFrame);

private:
    EffectSimpleFade();
    ~EffectSimpleFade() override;

    effects::AnimationParts<SimpleFadeWidget> m_parts;
};
