// The see-through panel of the flip: the picture turned about the panel's vertical centre line, fading
// as it turns edge-on. The panel is one fifth taller than the picture, for the near edge's growth.
#pragma once

#include "platform/win/export.h"

#include <QPixmap>
#include <QWidget>

class QZ_EXPORT FlipPanel : public QWidget {
    Q_OBJECT

public:
    FlipPanel(QWidget* parent, Qt::WindowFlags flags, const QPixmap& pixmap);
    ~FlipPanel() override;

    // 0 is face-on, 90 edge-on (invisible).
    void setAngle(int degrees);
    int angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
    int m_angle = 90;
};
