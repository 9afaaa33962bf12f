// The page's photo flows: single photos, the self-timer, bursts, still images from the camera, the
// snapshot transition, and the counts and hints of new photos.
#include "camera/camera_main_page.h"

#include "camera/detail_popups.h"
#include "camera/full_screen_wnd.h"
#include "camera/mode_bar.h"
#include "camera/page_messages.h"
#include "camera/titlebar_widget.h"
#include "camera/toolbar_widget.h"
#include "camera/transition_panel.h"

#include <QPushButton>

void CQvxCameraMainPage::customEvent(QEvent* e)
{
    if (static_cast<int>(e->type()) != pagemessage::kStillImage) return;
    const auto* still = static_cast<const StillImageEvent*>(e);
    CaptureFrame(still->image(), still->size(), true);
}

void CQvxCameraMainPage::btnTakeAPhotoClicked() {}

void CQvxCameraMainPage::ShowSnapTime() {}

void CQvxCameraMainPage::CaptureNow() {}

void CQvxCameraMainPage::CaptureFrame(const std::uint8_t*, std::uint32_t, bool) {}

void CQvxCameraMainPage::BurstShootTimer() {}

void CQvxCameraMainPage::BurstCountDownTimer() {}

void CQvxCameraMainPage::btnBoostShootClicked() {}

void CQvxCameraMainPage::slotTransitionShown() {}

void CQvxCameraMainPage::PhotoHintTimer() {}

void CQvxCameraMainPage::CaptureFrameEnd()
{
    if (m_snapDetails) m_snapDetails->hide();
    if (m_modeBar) m_modeBar->SetCountdownText(QString(), false);
    if (m_fullScreen) m_fullScreen->SetCaptionVisible(false);
    SetCaptureControlsDisabled(false);
    delete m_transition;
    m_transition = nullptr;
}

void CQvxCameraMainPage::SetCaptureControlsDisabled(bool disabled)
{
    if (m_modeBar) m_modeBar->SetControlsDisabled(disabled);
    QList<QPushButton*> buttons;
    if (m_toolbar) {
        IToolbar* bar = m_toolbar->form();
        buttons << bar->btnTakeAPhoto() << bar->btnRecord() << bar->btnSetting() << bar->btnPhoto() << bar->btnVideo()
                << bar->btn_Zoom() << bar->btnFit() << bar->btnOriginal();
    }
    if (m_titlebar) buttons << m_titlebar->form()->btnGotoPhoto() << m_titlebar->form()->btnGotoVideo();
    if (m_rollButtons) buttons << m_rollButtons->form()->btnGotoPhoto() << m_rollButtons->form()->btnGotoVideo();
    for (QPushButton* button : buttons) button->setDisabled(disabled);
}
