// The snapshot transition: a still picture of the preview area laid over it and animated. The camera
// uses the shutter kind, which closes the picture with black from the top and the bottom towards the
// middle and opens it again.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QRect>

class QTimeLine;

class TransitionPanel : public QDialog {
    Q_OBJECT
public:
    enum Kind { kClose = 1, kOpen = 2, kShutter = 3, kFadeOut = 4, kFadeIn = 5 };

    explicit TransitionPanel(QWidget* parent);
    ~TransitionPanel() override;

    // What the creator sets before Start.
    int kind = kShutter;
    QPixmap picture;
    QSize size;
    QPoint position;
    int duration = 600;

    // Places the panel and starts the time line; the panel shows at its first frame.
    void Start();

    QRect sourceRect() const { return m_source; }
    QRect targetRect() const { return m_target; }
    QTimeLine* timeLine() const { return m_timeLine; }

signals:
    void finished();
    void TransitionShown();

public slots:
    void frameChanged(int frame);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QRect m_source;
    QRect m_target;
    QTimeLine* m_timeLine = nullptr;
};
