// A slider on which a left click moves the handle straight to the clicked value; only a middle click
// pages. All such sliders share one style that gives them these two button hints.
#pragma once

#include <QCommonStyle>
#include <QSlider>

class QNoPageSliderStyle : public QCommonStyle {
    Q_OBJECT

public:
    QNoPageSliderStyle();
    ~QNoPageSliderStyle() override;

    // Absolute-set buttons: the left button; page-set buttons: the middle button; else the common answer.
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

class QNoPageSlider : public QSlider {
    Q_OBJECT

public:
    explicit QNoPageSlider(QWidget* parent = nullptr);
    ~QNoPageSlider() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // A slider hidden while its handle is held is let go.
    void hideEvent(QHideEvent* event) override;
};
