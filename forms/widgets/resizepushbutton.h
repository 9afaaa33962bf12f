// A push button that resizes its window when dragged with the left button: the resize grip of a
// frameless window. The size stays within the window's minimum and maximum and within its screen.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QSize>

class ResizePushButton : public QPushButton {
    Q_OBJECT

public:
    // The window is the outermost widget above the button at construction.
    explicit ResizePushButton(QWidget* parent = nullptr);
    ~ResizePushButton() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool targetResizable() const;

    QPointer<QWidget> m_target;
    bool m_dragging = false;
    QPoint m_pressPosition;  // global
    QSize m_pressSize;       // the target's size at the press
};
