// The live picture in the window that the program gives: a child widget of that window, placed
// where the program asks, that shows the newest frame scaled to fit with its aspect kept, mirrored
// when the flip switch is on. Frames come from any thread; drawing happens on the GUI thread.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <atomic>
#include <mutex>

namespace shutterbox {

class PreviewSurface final : public QWidget {
    Q_OBJECT
public:
    explicit PreviewSurface(QWidget* window);
    void setImage(const QImage& image);
    void setMirrored(bool mirrored);
    // `requested` in the window's coordinates, or in screen coordinates when it lies on the window
    // only that way; an empty rectangle or one that covers the window makes the picture follow the
    // window's size.
    void setPlacement(const QRect& requested);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QImage m_image;
    QRect m_requested;
    bool m_mirrored = false;
};

class PreviewRenderer final : public QObject {
    Q_OBJECT
public:
    PreviewRenderer();
    ~PreviewRenderer() override;

    // GUI thread. A null window takes the picture out of its window.
    void setWindow(QWidget* window);
    QWidget* window() const { return m_window; }
    void setPlacement(const QRect& requested);
    void setMirrored(bool mirrored);
    PreviewSurface* surface() const { return m_surface; }

    // Any thread: the newest frame to show.
    void present(const QImage& image);

signals:
    // Raised on the thread that presents; reaches showLatest() on the GUI thread through a
    // connection made here, so nothing of the hand-over is made or freed on the presenting thread.
    void frameWaiting();

private:
    void showLatest();

    QPointer<QWidget> m_window;
    QPointer<PreviewSurface> m_surface;
    QRect m_placement;
    bool m_mirrored = false;

    std::mutex m_mutex;
    QImage m_latest;
    std::atomic<bool> m_showPending{false};
};

}  // namespace shutterbox
