/*
 * Builds the slider's form inside a pop-up window and passes four of the slider's signals straight
 * on as its own, so a listener needs no access to the inner widget.
 */
#include "camera/photo_vertical_scaler.h"

#include "camera/popup_support.h"
#include "forms/widgets/qnopageslider.h"

#include <QSignalBlocker>

PhotoVerticalScaler::PhotoVerticalScaler(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::Popup | Qt::FramelessWindowHint)
{
    m_form.build(&IUIFactory::createPhotoVerticalScalerClass, this);
    QSlider* slider = m_form->verticalSlider();
    connect(slider, &QSlider::valueChanged, this, &PhotoVerticalScaler::valueChanged);
    connect(slider, &QSlider::sliderPressed, this, &PhotoVerticalScaler::sliderPressed);
    connect(slider, &QSlider::sliderMoved, this, &PhotoVerticalScaler::sliderMoved);
    connect(slider, &QSlider::sliderReleased, this, &PhotoVerticalScaler::sliderReleased);
    TranslucentOrBlack(this);
}

void PhotoVerticalScaler::ShowAt(int x, int y, int value)
{
    move(x, y);
    QSlider* slider = m_form->verticalSlider();
    if (slider->value() != value) {
        // Silences the slider for this scope only; otherwise setValue would come out as
        // valueChanged, as if the user had zoomed.
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
    show();
}
