/*
 * Moves a source rectangle of constant size over a larger picture, one pixel per frame number.
 * SetEffectParam stores the sizes and the mode that MoveImage later reads, so it must run before
 * Start. MoveImage only picks the rectangle; the panel repaints and shows itself. The end of the
 * time line goes straight to the finished signal.
 */
#include "effects/effect_slide.h"

#include "effects/slide_panel.h"

EffectSlide::EffectSlide(QWidget* parent) : m_parts(new SlidePanel(parent)) {}

EffectSlide::~EffectSlide() = default;

void EffectSlide::SetEffectParam(QPixmap pixmap, QPoint position, tagSlideMode mode, QSize viewSize, int duration)
{
    m_mode = mode;
    m_viewSize = viewSize;
    m_width = pixmap.width();
    m_height = pixmap.height();
    const bool horizontal = mode == SlideRightToLeft || mode == SlideLeftToRight;
    // The frame count is the part of the picture that does not fit: a picture 500 wide in a view
    // 200 wide ends at frame 300, with the view's far edge at 500.
    const int lastFrame = horizontal ? m_width - viewSize.width() : m_height - viewSize.height();
    m_parts.replaceTimeLine(this, {duration, QEasingCurve::InOutSine, 0, lastFrame}, &EffectSlide::MoveImage,
                            &EffectSlide::finished);

    if (SlidePanel* panel = m_parts.panel()) {
        panel->setPixmap(pixmap);
        panel->setGeometry(position.x(), position.y(), viewSize.width(), viewSize.height());
        panel->raise();
    }
}

void EffectSlide::Start()
{
    m_parts.start();
}

void EffectSlide::HideEffect()
{
    m_parts.hidePanel();
}

void EffectSlide::MoveImage(int nFrame)
{
    SlidePanel* panel = m_parts.panel();
    if (!panel) return;
    const int vw = m_viewSize.width();
    const int vh = m_viewSize.height();
    switch (m_mode) {
    case SlideRightToLeft:
        // Runs backwards from the far edge: with 500 and 200, x goes from 300 at frame 0 to 0 at
        // frame 300.
        panel->setSourceRect(QRect(m_width - nFrame - vw, 0, vw, vh));
        break;
    case SlideLeftToRight:
        panel->setSourceRect(QRect(nFrame, 0, vw, vh));
        break;
    case SlideBottomToTop:
        panel->setSourceRect(QRect(0, m_height - nFrame - vh, vw, vh));
        break;
    case SlideTopToBottom:
        panel->setSourceRect(QRect(0, nFrame, vw, vh));
        break;
    default:
        // An unknown mode gives a null rectangle, for which the panel draws nothing.
        panel->setSourceRect(QRect());
        break;
    }
}
