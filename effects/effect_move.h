// Slides the picture of a widget into view through one edge of a fixed panel, or out of view across it.
// Made and freed only through newEffect and deleteEffect.
#pragma once

#include "effects/animation_parts.h"
#include "effects/effect_types.h"
#include "effects/in_out_effect.h"
#include "platform/win/export.h"

#include <QPixmap>
#include <QPoint>

class MoveWidget;
class QWidget;

class QZ_EXPORT EffectMove : public effects::InOutEffect {
    Q_OBJECT

public:
    static EffectMove* newEffect();
    static void deleteEffect(EffectMove* effect);  // null is ignored

    // Prepares a panel of the pixmap's size at `position` (in the parent's coordinates, or the screen's
    // for a window) and a time line of `duration` ms. A positive `distance` limits a horizontal move to
    // that many pixels; vertical moves always cross the whole height.
    void SetEffectParam(QPixmap pixmap, QPoint position, tagEffectType type, tagMoveMode mode, int duration,
                        QWidget* parent, Qt::WindowFlags flags, int distance);
    void Start();
    void HideEffect();

private slots:
    void ChangeImage(int nFrame);

private:
    EffectMove();
    ~EffectMove() override;

    effects::AnimationParts<MoveWidget> m_parts;
    tagMoveMode m_mode = MoveLeft;
    int m_width = 0;
    int m_height = 0;
};
