// What the effects that bring a picture in or take it out share: the type of the current animation and
// the end signal that matches it. Each effect keeps its own panel, time line and frame slot.
#pragma once

#include "effects/effect_types.h"
#include "platform/win/export.h"

#include <QObject>

namespace effects {

class QZ_EXPORT InOutEffect : public QObject {
    Q_OBJECT

signals:
    void inEffectFinished();
    void outEffectFinished();

protected:
    InOutEffect();
    ~InOutEffect() override;

protected slots:
    // Emits inEffectFinished for an in animation and outEffectFinished for any other type.
    void FinishAnimation();

protected:
    tagEffectType m_type = EffectIn;
};

}  // namespace effects
