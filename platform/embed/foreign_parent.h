// A native window of another program used as the parent of one of our widgets, so that the widget shows
// inside it. Works where the display server allows foreign windows (X11, XWayland); elsewhere, for a
// window that does not exist, and for a window of our own program (a widget cannot live inside itself,
// nor inside another client's view), the parent is not valid and adopts nothing.
#pragma once

#include <QObject>
#include <QRect>
#include <QWidget>

class QWindow;

namespace embed {

class ForeignParent : public QObject {
    Q_OBJECT
public:
    explicit ForeignParent(WId nativeWindow);
    // Our windows still inside it go back to being top-level; the foreign window itself is untouched.
    ~ForeignParent() override;
    ForeignParent(const ForeignParent&) = delete;
    ForeignParent& operator=(const ForeignParent&) = delete;

    bool valid() const { return m_window != nullptr; }
    WId nativeWindow() const { return m_id; }
    // Whether its program has destroyed the window since (and our windows inside it with it).
    bool gone() const { return m_gone; }
    // The window's rectangle as the display server has it now; empty when not valid.
    QRect geometry() const;
    // Makes `widget`'s native window a child of this window; false when not valid, or when the display
    // server did not carry it out (the window is gone by now).
    bool adopt(QWidget* widget);

signals:
    // The window's program destroyed it; delivered from the event loop.
    void windowDestroyed();

private:
    friend class DestructionWatch;
    void markGone();

    WId m_id = 0;
    QWindow* m_window = nullptr;
    bool m_gone = false;
};

}  // namespace embed
