// Moving a frameless dialog by one of its labels: a left-button press on the label starts the drag
// (size-all cursor), moves with the left button held move the dialog along, the release ends it
// (arrow cursor). Those events are consumed; every other event goes on.
#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

class TitleDrag : public QObject {
    Q_OBJECT
public:
    // Filters the events of `title` to move `window`; owned by `window`.
    TitleDrag(QWidget* title, QWidget* window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_title;
    QWidget* m_window;
    QPoint m_dragPoint;
};
