#include "videoplugin/repaint.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

// The one painting of the module, begun and ended on the window's (the GUI) thread.
struct Painting {
    QPointer<QWidget> window;
    std::unique_ptr<QPainter> painter;

    void end()
    {
        painter.reset();  // ends the painting
        window = nullptr;
    }
};

Painting& painting()
{
    static Painting current;
    return current;
}

}  // namespace

extern "C" {

QPainter* BeginRepaint(QWidget* window)
{
    if (!window) return nullptr;
    Painting& current = painting();
    current.end();
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(window)) return nullptr;
    current.window = window;
    current.painter = std::move(painter);
    return current.painter.get();
}

int EndRepaint(QWidget* window)
{
    Painting& current = painting();
    if (!window || !current.painter || current.window != window) return 0;
    current.end();
    return 1;
}

}  // extern "C"
