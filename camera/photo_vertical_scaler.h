// The zoom slider: a frameless pop-up holding the vertical slider of its form, shown beside the zoom
// button. Its signals are the slider's.
#pragma once

#include "camera/ui_controller.h"

#include <QWidget>

class PhotoVerticalScaler : public QWidget {
    Q_OBJECT
public:
    explicit PhotoVerticalScaler(QWidget* parent, Qt::WindowFlags flags = {});

    IPhotoVerticalScalerClass* form() const { return m_form.get(); }
    // Moves to (x, y), takes `value` without announcing it, and shows.
    void ShowAt(int x, int y, int value);

signals:
    void valueChanged(int value);
    void sliderPressed();
    void sliderMoved(int value);
    void sliderReleased();

private:
    OwnedForm<IPhotoVerticalScalerClass> m_form;
};
