// A push button for touch screens: a touch held on it for at least 1000 ms and then lifted emits
// rightButtonClicked() in place of clicked(). Mouse input and shorter touches click as usual.
#pragma once

#include <QPushButton>

class TouchPushButton : public QPushButton {
    Q_OBJECT

public:
    static constexpr unsigned long kHoldMilliseconds = 1000;

    explicit TouchPushButton(QWidget* parent = nullptr);
    ~TouchPushButton() override;

signals:
    void rightButtonClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Set from the start of a touch on the button until it is lifted.
    bool m_held = false;
    unsigned long m_heldSince = 0;  // the touch's event time, in ms
};
