// The opaque black panel of the zooming cross-fade. Both pictures are rescaled when the progress
// changes, never while painting, and both stay centred on the panel.
#pragma once

#include "platform/win/export.h"

#include <QPixmap>
#include <QWidget>

class QZ_EXPORT FadeWidget : public QWidget {
    Q_OBJECT

public:
    FadeWidget(QWidget* parent, Qt::WindowFlags flags);
    ~FadeWidget() override;

    // The picture that leaves; its size sets the panel's geometry of every frame. Type 0 zooms toward
    // the viewer (in), any other type away (out).
    void setLeavingPixmap(const QPixmap& pixmap, int type);
    // The picture that arrives; it may stay null.
    void setArrivingPixmap(const QPixmap& pixmap);
    // Progress from 0.0 to 1.0: rescales both pictures.
    void setProgress(double progress);

    double progress() const { return m_progress; }
    const QPixmap& scaledLeavingPixmap() const { return m_scaledLeaving; }
    const QPixmap& scaledArrivingPixmap() const { return m_scaledArriving; }
    // Where each scaled picture is drawn at the current progress.
    QPoint leavingPosition() const;
    QPoint arrivingPosition() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint positionAt(double factor) const;

    QPixmap m_leaving;
    QPixmap m_arriving;
    QSize m_size;
    QPixmap m_scaledLeaving;
    QPixmap m_scaledArriving;
    double m_progress = 0.0;
    int m_type = 0;
};
