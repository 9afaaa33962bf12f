// A frame that moves its window when dragged and toggles the window between maximized and normal when
// double-clicked with the left button: the title area of a frameless window.
#pragma once

#include <QFrame>
#include <QPoint>
#include <QPointer>

class QDragTitle : public QFrame {
    Q_OBJECT

public:
    // `target` is the window that dragging and double-clicking act on; when null, the outermost widget
    // above the frame at construction (the frame itself when it has no parent).
    explicit QDragTitle(QWidget* parent = nullptr, QWidget* target = nullptr);
    ~QDragTitle() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class Drag { None, Pressed, ByHand };

    QPointer<QWidget> m_target;
    Drag m_drag = Drag::None;
    QPoint m_pressOffset;  // the press's global position relative to the target's position
};
