/*
 * Raises and places widgets, looks for a touch screen, and turns an 8-bit mask bitmap into a
 * region. The functions are independent of each other and keep no state between calls. Those that
 * take a widget do nothing when it is null.
 */
#include "shell/common/system_helpers.h"

#include "platform/win/dib.h"

#include <QScreen>
#include <QTouchDevice>
#include <QVector>
#include <QWidget>

#include <algorithm>

void BringWindowToFront(QWidget* window)
{
    if (!window) return;
    // A minimized window comes back in the state it had: a maximized one stays maximized.
    if (window->isMinimized()) window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
}

void FitWindowToDesktop(QWidget* widget)
{
    if (!widget || !widget->screen()) return;
    const QRect available = widget->screen()->availableGeometry();
    QSize size = widget->frameSize();
    // A frame exactly as large as the desktop counts as too large. On a desktop 1000 wide, a frame
    // of 1200 becomes 800 and is placed 100 from the left edge.
    if (available.width() <= size.width()) size.setWidth(int(available.width() * 0.8));
    if (available.height() <= size.height()) size.setHeight(int(available.height() * 0.8));
    widget->move(available.left() + (available.width() - size.width()) / 2,
                 available.top() + (available.height() - size.height()) / 2);
    widget->resize(size);
}

bool IsTouchInputReady()
{
    const auto devices = QTouchDevice::devices();
    return std::any_of(devices.begin(), devices.end(),
                       [](const QTouchDevice* device) { return device->type() == QTouchDevice::TouchScreen; });
}

QRegion CreateRegionFromMask(win::HGLOBAL dib)
{
    // There is no early return between a successful lock and GlobalUnlock, so a bitmap that is not
    // 8-bit is still unlocked and gives an empty region.
    const void* data = win::GlobalLock(dib);
    if (!data) return {};
    QVector<QRect> runs;
    const auto layout = win::InspectPackedDib(data, win::GlobalSize(dib));
    if (layout && layout->bitCount == 8) {
        for (int y = 0; y < layout->height; ++y) {
            const std::uint8_t* row = layout->row(y);
            for (int x = 0; x < layout->width;) {
                if (!row[x]) {
                    ++x;
                    continue;
                }
                // Any nonzero byte belongs to the region. In row 3, the bytes 0 0 5 7 0 give one
                // run, QRect(2, 3, 2, 1).
                const int start = x;
                while (x < layout->width && row[x]) ++x;
                runs.append(QRect(start, y, x - start, 1));
            }
        }
    }
    win::GlobalUnlock(dib);
    // The runs are sorted by row, then left to right, and never overlap: a valid banded region.
    QRegion region;
    if (!runs.isEmpty()) region.setRects(runs.constData(), int(runs.size()));
    return region;
}
