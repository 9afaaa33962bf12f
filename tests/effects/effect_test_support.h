// Shared helpers of the effect tests: a shown host widget to put panels on, solid pictures, finding an
// effect's panel and driving its frame slot directly.
#pragma once

#include <QApplication>
#include <QMetaObject>
#include <QPainter>
#include <QPixmap>
#include <QTimeLine>
#include <QWidget>

#include <gtest/gtest.h>

namespace effecttest {

inline const QColor kHostColour(0, 255, 0);
inline const QColor kPictureColour(255, 0, 0);

inline QPixmap SolidPixmap(int width, int height, const QColor& colour = kPictureColour)
{
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}

// A shown 800 x 600 widget filled with kHostColour; panels made as its children show on its grab().
class HostWidget : public QWidget {
public:
    HostWidget()
    {
        QPalette palette;
        palette.setColor(QPalette::Window, kHostColour);
        setPalette(palette);
        setAutoFillBackground(true);
        resize(800, 600);
        show();
    }
};

// The first widget of type Panel among the children of `parent`, or among the top-level widgets.
template <class Panel>
Panel* FindPanel(const QWidget* parent)
{
    const QList<QWidget*> widgets = parent ? parent->findChildren<QWidget*>() : QApplication::topLevelWidgets();
    for (QWidget* widget : widgets)
        if (auto* panel = dynamic_cast<Panel*>(widget)) return panel;
    return nullptr;
}

inline QTimeLine* TimeLineOf(const QObject* effect)
{
    return effect->findChild<QTimeLine*>();
}

// Calls an effect's private frame slot by name, as its time line would.
inline void ShowFrame(QObject* effect, const char* slot, int frame)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(effect, slot, Qt::DirectConnection, Q_ARG(int, frame))) << slot;
}

// The part of a panel that its mask keeps, in panel coordinates (no mask keeps all of it).
inline QRegion VisiblePart(const QWidget* panel)
{
    return panel->mask().isEmpty() ? QRegion(panel->rect()) : panel->mask().intersected(panel->rect());
}

// The colour of the host's grab at `point` (host coordinates).
inline QColor HostPixel(QWidget& host, QPoint point)
{
    return host.grab().toImage().pixelColor(point);
}

}  // namespace effecttest
