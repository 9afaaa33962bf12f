// The panel of the wipe effect: a frameless tool window of its own that draws the picture at an offset;
// the effect's mask keeps only the part of the window that the picture covers.
#pragma once

#include "platform/win/export.h"

#include <QPixmap>
#include <QWidget>

class QZ_EXPORT WipePanel : public QWidget {
    Q_OBJECT

public:
    WipePanel();
    ~WipePanel() override;

    void setPixmap(const QPixmap& pixmap);
    void setOffset(int x, int y);
    QPoint offset() const { return m_offset; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
    QPoint m_offset;
};
