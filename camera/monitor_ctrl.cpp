/*
 * Answers from Qt's current screen list and keeps no state of its own. MonitorFromWindow picks a
 * screen, GetMonitorRect turns it into a rectangle, and the two remaining methods build on these.
 * Failure comes back as null or false, and an output is written only on success.
 */
#include "camera/monitor_ctrl.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

qint64 Area(const QRect& rect)
{
    // Widened before multiplying, so a large rectangle cannot overflow int. Rectangles that do not
    // meet intersect to an empty one, which counts as 0.
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// Zero for a point inside. right() and bottom() are the last pixels within the rectangle: for a
// 1920x1080 screen at (0, 0) and the point (2000, 500), dx is 2000 - 1919 = 81, dy is 0 and the
// result 6561.
qint64 SquaredDistance(const QRect& rect, QPoint point)
{
    const qint64 dx = std::max({rect.left() - point.x(), 0, point.x() - rect.right()});
    const qint64 dy = std::max({rect.top() - point.y(), 0, point.y() - rect.bottom()});
    return dx * dx + dy * dy;
}

}  // namespace

QScreen* CMonitorCtrl::MonitorFromWindow(const QWidget* window, int flags) const
{
    if (!window) return flags == kMonitorDefaultToNull ? nullptr : QGuiApplication::primaryScreen();
    const QRect frame = window->frameGeometry();
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const qint64 area = Area(screen->geometry().intersected(frame));
        // Strictly greater, so a tie keeps the earlier screen and an overlap of 0 never selects
        // one.
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (best) return best;
    if (flags == kMonitorDefaultToPrimary) return QGuiApplication::primaryScreen();
    if (flags != kMonitorDefaultToNearest) return nullptr;
    qint64 nearest = std::numeric_limits<qint64>::max();
    for (QScreen* screen : QGuiApplication::screens()) {
        const qint64 distance = SquaredDistance(screen->geometry(), frame.center());
        if (distance < nearest) {
            best = screen;
            nearest = distance;
        }
    }
    return best;
}

bool CMonitorCtrl::GetMonitorRect(QScreen* monitor, QRect* out, int kind) const
{
    if (!out || (kind != kMonitorWorkArea && kind != kMonitorWhole)) return false;
    if (monitor) {
        *out = kind == kMonitorWhole ? monitor->geometry() : monitor->availableGeometry();
        return true;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return false;
    *out = kind == kMonitorWhole ? QRect(QPoint(0, 0), primary->size()) : primary->availableGeometry();
    return true;
}

bool CMonitorCtrl::GetWindowMonitorRect(const QWidget* window, int flags, QRect* out, int kind) const
{
    // A null screen is no failure here: GetMonitorRect falls back to the primary screen, even with
    // kMonitorDefaultToNull.
    return GetMonitorRect(MonitorFromWindow(window, flags), out, kind);
}

// For 800x600 on a 1920x1080 screen at (0, 0) this gives (560, 240). A width of 2000 would give an
// offset of -40, which is raised to 0.
bool CMonitorCtrl::CenterInMonitor(QScreen* monitor, QSize size, QPoint* out) const
{
    QRect whole;
    if (!out || !GetMonitorRect(monitor, &whole, kMonitorWhole)) return false;
    *out = QPoint(whole.left() + std::max((whole.width() - size.width()) / 2, 0),
                  whole.top() + std::max((whole.height() - size.height()) / 2, 0));
    return true;
}
