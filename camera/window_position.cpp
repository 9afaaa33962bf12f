/*
 * Corrects a proposed window rectangle, settling the size before the position because both the
 * overlap test and the centring depend on the final size.
 */
#include "camera/window_position.h"

#include <algorithm>

QRect AdjustWindowPosition(const WindowPosChange& change, bool maximized, bool minimized, QSize minimum,
                           const std::optional<QRect>& monitor)
{
    if (maximized) return monitor ? *monitor : change.rect;
    if (minimized || change.noSize) return change.rect;
    QRect rect = change.rect;
    int width = std::max(rect.width(), minimum.width());
    int height = std::max(rect.height(), minimum.height());
    if (monitor) {
        // The monitor's limit comes after the minimum and therefore wins: a minimum width of 800
        // on a 640-wide monitor gives 640.
        width = std::min(width, monitor->width());
        height = std::min(height, monitor->height());
    }
    rect.setSize(QSize(width, height));
    // A rectangle that still overlaps the monitor stays put. Otherwise, an 800-wide window on a
    // monitor spanning 0 to 1920 goes to left 560.
    if (monitor && !change.noMove && !rect.intersects(*monitor))
        rect.moveTopLeft(QPoint(monitor->left() + (monitor->width() - width) / 2,
                                monitor->top() + (monitor->height() - height) / 2));
    return rect;
}
