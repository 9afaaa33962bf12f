// The panel of the move effect: a see-through widget of the picture's size that draws the picture at an
// offset, so that the part moved beyond its border is cut off.
#pragma once

#include "platform/win/export.h"

#include <QPixmap>
#include <QWidget>

class QZ_EXPORT MoveWidget : public QWidget {
public:
    MoveWidget(QWidget* parent, Qt::WindowFlags flags, const QPixmap& pixmap);
    ~MoveWidget() override;

    void setOffset(int x, int y);
    QPoint offset() const { return m_offset; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
    QPoint m_offset;
};
