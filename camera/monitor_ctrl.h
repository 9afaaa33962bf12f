// Monitor questions of the full-screen window and the page: which screen holds a window, its whole
// rectangle or its work area, and where a size is centred on it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// What MonitorFromWindow answers for a window on no screen.
enum MonitorDefault { kMonitorDefaultToNull = 0, kMonitorDefaultToPrimary = 1, kMonitorDefaultToNearest = 2 };
enum MonitorRectKind { kMonitorWorkArea = 0, kMonitorWhole = 1 };

class CMonitorCtrl {
public:
    CMonitorCtrl() = default;
    virtual ~CMonitorCtrl() = default;

    // The screen that holds most of the window; for a window on none, by `flags`.
    QScreen* MonitorFromWindow(const QWidget* window, int flags) const;
    // The screen's rectangle of `kind`. Without a screen: the primary screen's work area (kind 0) or
    // its size at (0, 0) (kind 1). False for a null `out` or an unknown kind.
    bool GetMonitorRect(QScreen* monitor, QRect* out, int kind) const;
    bool GetWindowMonitorRect(const QWidget* window, int flags, QRect* out, int kind) const;
    // The top-left at which `size` is centred on the whole screen (never left of or above it).
    bool CenterInMonitor(QScreen* monitor, QSize size, QPoint* out) const;
};
