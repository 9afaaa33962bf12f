// A zooming cross-fade between two pictures on an opaque black panel: the leaving picture grows toward
// the viewer (in) or shrinks away (out) while it fades, and the arriving picture fades in about the same
// centre. Made and freed only through newEffect and deleteEffect.
#pragma once

#include "effects/animation_parts.h"
#include "effects/effect_types.h"
#include "platform/win/export.h"

#include <QObject>
#include <QPixmap>
#include <QPoint>

class FadeWidget;
class QWidget;

class QZ_EXPORT EffectFade : public QObject {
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

signals:
    void inEffectFinished();
    void outEffectFinished();

private slots:
    void ResizeImage(int nFrame);
    void FinishAnimation();

private:
    EffectFade();
    ~EffectFade() override;

    effects::AnimationParts<FadeWidget> m_parts;
    tagEffectType m_type = EffectIn;
};
