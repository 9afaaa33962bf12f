// The panel of the pop effect, 130 % of its picture's size: the picture at the current scale, drawn
// from the panel's top-left corner or about its centre, with the rest of the panel cut away by a mask
// (a plain rectangle, or a rectangle with rounded corners).
#pragma once

#include "platform/win/export.h"

#include <QBitmap>
#include <QPixmap>
#include <QWidget>

class QZ_EXPORT PopPanel : public QWidget {
    Q_OBJECT

public:
    PopPanel(QWidget* parent, Qt::WindowFlags flags);
    ~PopPanel() override;

    // The picture at 100 %, its rounded-corner mask at 100 % (used when useMask is set) and the start
    // mode: 0 grows from the top-left corner, 1 about the centre; any other shows nothing.
    void setContent(const QPixmap& picture, const QBitmap& cornerMask, bool useMask, int startMode);
    // Rescales the picture to `scale` (1.0 is 100 %) and cuts the panel to it.
    void setScale(double scale);
    // The panel's mask of `width` x `height` for the current scale: `scaledMask` placed where the scaled
    // picture stands, everything else cut away.
    QBitmap createPanelMask(int width, int height, const QBitmap& scaledMask) const;

    double scale() const { return m_scale; }
    const QPixmap& scaledPixmap() const { return m_scaledPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint centredOrigin() const;
    QSize scaledSize() const;

    QPixmap m_picture;
    QPixmap m_scaledPicture;
    double m_scale = 1.0;
    QBitmap m_cornerMask;
    bool m_useMask = false;
    int m_startMode = 0;
};
