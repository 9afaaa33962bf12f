// Makes a picture, typically of a dialog, pop up (65 % to 130 %, settling at 100 %) or pop away (100 %
// to 130 %, then to nothing), optionally cut to a rectangle with rounded corners.
#pragma once

#include "effects/animation_parts.h"
#include "effects/effect_types.h"
#include "effects/in_out_effect.h"
#include "platform/win/export.h"

#include <QBitmap>
#include <QPixmap>
#include <QPoint>

class PopPanel;
class QWidget;

class QZ_EXPORT EffectPop : public effects::InOutEffect {
    Q_OBJECT

public:
    EffectPop();
    ~EffectPop() override;

    // Prepares a panel of 130 % of the picture's size and a time line of `duration` ms. With start mode 1
    // the panel is placed so that the picture at 100 % covers the rectangle at `position`; otherwise the
    // panel stands at `position`.
    void SetEffectParam(QPixmap pixmap, QPoint position, tagEffectType type, bool useMask,
                        tagPopStartMode startMode, int duration, QWidget* parent, Qt::WindowFlags flags);
    void Start();
    void HideEffect();

    // The rounded-rectangle mask of a width x height picture, built from the library's corner pictures;
    // a corner picture that does not load leaves its corner square.
    static QBitmap CreateDialogMask(int width, int height);

private slots:
    void ResizeImage(int nPercent);

private:
    effects::AnimationParts<PopPanel> m_parts;
    tagPopStartMode m_startMode = PopFromTopLeft;
};
