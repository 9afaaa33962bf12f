// The capture bar of full-screen mode: the tool-bar form again, showing only the capture, mode and
// size buttons, along the right edge of the full-screen window under the title bar. Its mode and size
// buttons follow the page's tool bar in both directions; its take-photo button shows the countdown
// with a fading text, and its record button blinks while recording.
#pragma once

#include "camera/placed_dialog.h"
#include "camera/ui_controller.h"

class QTimeLine;

class CFunctionBtnCat : public PlacedDialog {
    Q_OBJECT
public:
    // `anchor`: the widget along whose right edge the bar stands; `page`: the receiver of the bar's
    // requests; `parent`: the full-screen window.
    CFunctionBtnCat(QWidget* anchor, QWidget* page, QWidget* parent, int topOffset);
    ~CFunctionBtnCat() override;

    IToolbar* form() const { return m_form.get(); }
    bool fading() const { return m_fade != nullptr; }

    void Reposition();
    void SetControlsDisabled(bool disabled);
    void SetRecording(bool recording);
    void SetRecordBlink(bool pushedLook);
    void SetCountdownText(const QString& text, bool fadeOut);
    void StartTextFade(bool fadeOut);

signals:
    void PreviewModeChanged(int mode);
    void VideoSizeModeChanged(bool actualSize);
    void TakePhotoClick();

public slots:
    void btnPhotoToggled(bool checked);
    void btnBurstToggled(bool checked);
    void btnVideoToggled(bool checked);
    void slotPreviewModeChanged(int mode);
    void btnOriginalSizeToggled(bool checked);
    void slotVideoSizeModeChanged(bool actualSize);
    void ChangeTextColor(int alpha);
    void FinishAnimation();

protected:
    void PlaceForShow() override;

private:
    OwnedForm<IToolbar> m_form;
    QWidget* m_anchor;
    QTimeLine* m_fade = nullptr;
    int m_topOffset;
};
