// The rule that keeps the page's window usable when it is moved or resized: a maximized page covers
// its whole monitor; a normal page keeps at least its minimum size, at most the monitor's, and comes
// back to the centre of the monitor when it lies entirely off it.
#pragma once

#include <QRect>
#include <QSize>

#include <optional>

struct WindowPosChange {
    QRect rect;            // the proposed position and size
    bool noSize = false;   // the size is not changing
    bool noMove = false;   // the position is not changing
};

// The position and size the page takes instead of `change`. `monitor` is the whole rectangle of the
// monitor that holds the page, when known. A minimized page keeps what it was given.
QRect AdjustWindowPosition(const WindowPosChange& change, bool maximized, bool minimized, QSize minimum,
                           const std::optional<QRect>& monitor);
