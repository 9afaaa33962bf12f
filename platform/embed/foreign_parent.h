// A native window of another program used as the parent of one of our widgets, so that the widget shows
// inside it. Works where the display server allows foreign windows (X11, XWayland); elsewhere, or for a
// window that does not exist, the parent is not valid and adopts nothing.
#pragma once

#include <QRect>
#include <QWidget>

class QWindow;

namespace embed {

class ForeignParent {
public:
    explicit ForeignParent(WId nativeWindow);
    // Our windows still inside it go back to being top-level; the foreign window itself is untouched.
    ~ForeignParent();
    ForeignParent(const ForeignParent&) = delete;
    ForeignParent& operator=(const ForeignParent&) = delete;

    bool valid() const { return m_window != nullptr; }
    WId nativeWindow() const { return m_id; }
    // The window's rectangle as the display server has it now; empty when not valid.
    QRect geometry() const;
    // Makes `widget`'s native window a child of this window; false when not valid.
    bool adopt(QWidget* widget);

private:
    WId m_id = 0;
    QWindow* m_window = nullptr;
};

}  // namespace embed
