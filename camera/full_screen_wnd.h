// The full-screen preview: a frameless window over the whole monitor of the page, with a black video
// frame that the page hands to the capture device while it shows, and a translucent two-line caption
// at its bottom centre. A tap on the picture leaves full screen; a drag pans a zoomed picture.
#pragma once

#include "camera/monitor_ctrl.h"
#include "camera/placed_dialog.h"
#include "camera/ui_controller.h"
#include "capture/device_config.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class CExitFullButtonCat;

class CFullScreenWnd : public PlacedDialog {
    Q_OBJECT
public:
    // `page`: the parent, the watcher of the video frame's resizes and the receiver of the signals.
    explicit CFullScreenWnd(QWidget* page);
    ~CFullScreenWnd() override;

    IFullScreenWnd* form() const { return m_form.get(); }
    QWidget* GetVideoFrame() const;
    CExitFullButtonCat* caption() const { return m_caption; }

    // Margins that centre a picture of `size` on the monitor (none for an empty size).
    void SetVideoSize(QSize size);
    // Covers the page's monitor again and places the caption.
    void Relayout();
    void SetCaptionTexts(const QString& first, const QString& second);
    void SetCaptionVisible(bool visible);
    bool captionWanted() const { return m_captionVisible; }
    // The open hand while a zoomed picture may be dragged, the closed one while it is, else the arrow.
    void UpdateDragCursor(bool dragging);

signals:
    void signalFullScreenSwithed(int shown);
    // The window is on the screen after a show: the windows that stand over it may show now.
    void signalFullScreenExposed();
    void signalRefreshVideo();
    void PanValueChange(QPoint move);

public slots:
    void btnNormalScreenClicked();

protected:
    void PlaceForShow() override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect pageMonitor() const;
    void createCaption();

    OwnedForm<IFullScreenWnd> m_form;
    QWidget* m_page;
    QPointer<CExitFullButtonCat> m_caption;
    bool m_captionVisible = false;
    bool m_awaitingExposure = false;  // shown, and not yet on the screen
    CMonitorCtrl m_monitor;
    QPoint m_lastPosition;
    bool m_moved = false;
    bool m_marginPress = true;
    CDeviceConfigInfoMgr m_settings;
};

// The caption over the full screen's bottom centre: two lines of status text.
class CExitFullButtonCat : public PlacedDialog {
    Q_OBJECT
public:
    CExitFullButtonCat(QWidget* anchor, QWidget* page, QWidget* parent);

    IExitFullButton* form() const { return m_form.get(); }
    // A text that is not empty replaces its line.
    void SetTexts(const QString& first, const QString& second);
    void Reposition();

protected:
    void PlaceForShow() override;

private:
    OwnedForm<IExitFullButton> m_form;
    QWidget* m_anchor;
};
