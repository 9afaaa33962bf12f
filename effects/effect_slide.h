// Pans a fixed-size window across a picture larger than it (a strip of thumbnails, say) with an ease-in,
// ease-out motion.
#pragma once

#include "effects/animation_parts.h"
#include "effects/effect_types.h"
#include "platform/win/export.h"

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QSize>

class SlidePanel;
class QWidget;

class QZ_EXPORT EffectSlide : public QObject {
    Q_OBJECT

public:
    // The panel is made here, as a child of `parent`, and kept for every animation.
    explicit EffectSlide(QWidget* parent);
    ~EffectSlide() override;

    // Places the view of `viewSize` at `position` over the picture and prepares a time line of
    // `duration` ms that pans it across the picture.
    void SetEffectParam(QPixmap pixmap, QPoint position, tagSlideMode mode, QSize viewSize, int duration);
    void Start();
    void HideEffect();

signals:
    void finished();

private slots:
    void MoveImage(int nFrame);

private:
    effects::AnimationParts<SlidePanel> m_parts;
    tagSlideMode m_mode = SlideLeftToRight;
    QSize m_viewSize;
    int m_width = 0;
    int m_height = 0;
};
