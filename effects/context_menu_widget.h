// The see-through panel of the context-menu effect: the menu's picture, of which the effect's mask keeps
// a band from the top.
#pragma once

#include "platform/win/export.h"

#include <QPixmap>
#include <QWidget>

class QZ_EXPORT ContextMenuWidget : public QWidget {
public:
    ContextMenuWidget(QWidget* parent, Qt::WindowFlags flags, const QPixmap& pixmap);
    ~ContextMenuWidget() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
};
