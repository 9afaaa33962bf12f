// The see-through panel of the simple fade: one picture drawn at the current opacity.
#pragma once

#include "platform/win/export.h"

#include <QPixmap>
#include <QWidget>

class QZ_EXPORT SimpleFadeWidget : public QWidget {
public:
    SimpleFadeWidget(QWidget* parent, Qt::WindowFlags flags, const QPixmap& pixmap);
    ~SimpleFadeWidget() override;

    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
    double m_opacity = 0.0;
};
