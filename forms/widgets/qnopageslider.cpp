/*
 * Clicks are steered through style hints: the shared style names the buttons, and both the press
 * handler here and QSlider's own read them from it.
 */
#include "forms/widgets/qnopageslider.h"

#include <QMouseEvent>

namespace {

// Shared by every slider; made with the first one and kept until the process ends.
QNoPageSliderStyle* sharedStyle = nullptr;

}  // namespace

QNoPageSliderStyle::QNoPageSliderStyle() = default;

QNoPageSliderStyle::~QNoPageSliderStyle() = default;

int QNoPageSliderStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_Slider_AbsoluteSetButtons:
        return Qt::LeftButton;
    case SH_Slider_PageSetButtons:
        return Qt::MiddleButton;
    default:
        return QCommonStyle::styleHint(hint, option, widget, returnData);
    }
}

QNoPageSlider::QNoPageSlider(QWidget* parent) : QSlider(parent)
{
    // setStyle() does not take ownership, so one slider's destruction leaves the style intact for
    // the others.
    if (!sharedStyle) sharedStyle = new QNoPageSliderStyle;
    setStyle(sharedStyle);
}

QNoPageSlider::~QNoPageSlider() = default;

void QNoPageSlider::mousePressEvent(QMouseEvent* event)
{
    // Goes down before the base class moves the handle, so sliderPressed() precedes the jump and
    // the jump emits sliderMoved().
    if (style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons) == int(event->button())) setSliderDown(true);
    QSlider::mousePressEvent(event);
}

void QNoPageSlider::hideEvent(QHideEvent* event)
{
    // Emits sliderReleased(), and without tracking commits the pending position as the value.
    if (isSliderDown()) setSliderDown(false);
    QSlider::hideEvent(event);
}
