// The page's photo flows: single photos, the self-timer, bursts, still images from the camera, the
// snapshot transition, and the counts and hints of new photos and videos.
#include "camera/camera_main_page.h"

#include "camera/camera_helpers.h"
#include "camera/camera_log.h"
#include "camera/detail_popups.h"
#include "camera/full_screen_wnd.h"
#include "camera/message_box.h"
#include "camera/mode_bar.h"
#include "camera/page_messages.h"
#include "camera/page_texts.h"
#include "camera/shutter_sound.h"
#include "camera/titlebar_widget.h"
#include "camera/toolbar_widget.h"
#include "camera/transition_panel.h"
#include "capture/camera_conf.h"
#include "capture/device_manager.h"
#include "platform/suitehost/suite_host_app.h"
#include "shell/common/suite_folders.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace pagetext;

namespace {

// Takes single photos and bursts, at once or after a countdown, and tells the user about the
// result. BeginPhotoCapture locks the controls and either starts a timer or captures directly;
// every path then meets in CaptureFrame, which saves the file. A single photo may first wait for a
// still image from the camera, while a burst calls CaptureFrame again by timer until its list is
// full. CaptureFrameEnd, run by a delayed call, unlocks the controls and removes the transition,
// so each capture path has to schedule it.
constexpr int kCountdownStepMs = 1000;
constexpr int kBurstGapMs = 200;
constexpr int kCaptureEndMs = 600;
constexpr int kHintStepMs = 500;
constexpr int kHintTicks = 10;
constexpr std::uint64_t kMostPhotosLeftShown = 100;
// Only this value of the snapshot type gives a .bmp file; any other value gives .jpg.
constexpr std::uint32_t kSnapshotBmp = 1;
const QLatin1String kLineBreak("\n");

// OpenGallery tests the same setting: when it is nonzero, photos are not handed to the library and
// the gallery button opens the plain folder.
bool FeedsLibrary()
{
    return CameraConfValue(cameraconf::WebcamModuleExtract) == 0;
}

std::u16string Utf16(const QString& text)
{
    return text.toStdU16String();
}

}  // namespace

// The timers are asked, not m_countdown, because that number is already 0 while the last second is
// still running.
bool CQvxCameraMainPage::CountdownRunning() const
{
    return m_selfTimer->isActive() || m_burstCountdownTimer->isActive();
}

void CQvxCameraMainPage::customEvent(QEvent* e)
{
    if (static_cast<int>(e->type()) != pagemessage::kStillImage) return;
    // A still image after its wait ended (or one nobody asked for) is not a photo any more.
    if (!m_awaitingStill) return;
    // Clearing the flag and stopping the timer first makes sure that one request yields one photo,
    // even if the timeout was about to fire.
    m_awaitingStill = false;
    m_stillTimeout->stop();
    const auto* still = static_cast<const StillImageEvent*>(e);
    // Qt deletes a posted event after delivery, so the image has to be written within this call
    // and its pointer must not be kept.
    CaptureFrame(still->image(), still->size(), true);
}

void CQvxCameraMainPage::btnTakeAPhotoClicked()
{
    if (!m_deviceManager || m_recordToggleBusy) return;
    // Each single photo gets a fresh pop-up anchored at the photo button. The old one is deleted
    // here, since CaptureFrameEnd only hides it.
    delete m_snapDetails;
    m_snapDetails = new CSnapDetailCat(toolbar()->form()->btnTakeAPhoto(), this);
    std::uint32_t delay = 0;
    m_settings.GetCaptureDelay(&delay);
    m_countdown = delay;
    BeginPhotoCapture(m_selfTimer, false);
}

void CQvxCameraMainPage::btnBoostShootClicked()
{
    if (!m_deviceManager) return;
    // The list is also the shot counter in CaptureFrame, so a leftover path would make the new
    // burst end too early.
    m_burstList.clear();
    std::uint32_t delay = 0;
    m_settings.GetCaptureDelay(&delay);
    m_countdown = delay;
    BeginPhotoCapture(m_burstCountdownTimer, true);
}

void CQvxCameraMainPage::BeginPhotoCapture(QTimer* countdownTimer, bool burst)
{
    // The controls stay locked until CaptureFrameEnd, so no second capture or mode change can be
    // clicked in between. m_countdown must be set before this call.
    SetCaptureControlsDisabled(true);
    QString detail;
    if (CameraConfValue(cameraconf::SupportGPS) != 0) {
        bool gps = false;
        m_settings.GetSupportGPS(&gps);
        detail = Text(kGpsLabel) + Text(gps ? kOn : kOff) + kLineBreak;
    }
    detail += Text(kSelfTimerLabel);

    QString countdownText;
    // The answer is kept before the number is decremented. With a delay of 1, m_countdown is 0 a
    // few lines later although the countdown has only just begun.
    const bool countingDown = m_countdown > 0;
    if (countingDown) {
        detail += Text(kOn);
        countdownTimer->start(kCountdownStepMs);
        countdownText = QString::number(m_countdown);
        --m_countdown;
    } else {
        detail += Text(kOff);
    }

    QSize size;
    m_deviceManager->GetCaptureSize(CurrentDeviceIndex(), size, false);
    const QString sizeText = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());

    const std::uint64_t left = EstimatePhotosLeft(GetMyPicturesFolder());
    // The number left is shown only from 1 to 100. An estimate of 0 also stands for "could not be
    // found out", so it is not shown, and 101 or more is no news to the user.
    if (left >= 1 && left <= kMostPhotosLeftShown) {
        const QString leftText = Text(kPhotosLeft).arg(left);
        detail += kLineBreak + leftText;
        if (m_fullScreen) {
            m_fullScreen->SetCaptionTexts(leftText, QString());
            m_fullScreen->SetCaptionVisible(true);
        }
    }

    if (m_snapDetails) {
        m_snapDetails->SetTexts(sizeText, countdownText, detail, true);
        // In a window the pop-up opens now for a countdown, or when a transition is still up.
        // Otherwise it stays hidden until CaptureNow or CaptureFrame shows it; in full screen it
        // is not shown at all.
        if (!IsFullScreen() && countingDown) {
            m_snapDetails->SetTimeVisible(true);
            m_snapDetails->show();
        } else if (m_transition && !IsFullScreen()) {
            m_snapDetails->SetTimeVisible(false);
            m_snapDetails->show();
        }
    }
    if (!countdownText.isEmpty() && m_modeBar) m_modeBar->SetCountdownText(countdownText, true);

    // With a countdown the timer's slot captures later. Without one, a burst goes straight to the
    // preview picture, and only a single photo asks the camera for a still image.
    if (countingDown) return;
    if (burst)
        CaptureFrame(nullptr, 0, false);
    else
        CaptureNow();
}

// BeginPhotoCapture has already shown the first number. With a delay of 3 it shows 3 and leaves 2;
// the ticks then show 2 and 1, and the third tick finds 0, stops the timer and returns true. The
// photo so comes three seconds after the click.
bool CQvxCameraMainPage::CountdownStep(QTimer* timer)
{
    if (m_countdown == 0) {
        timer->stop();
        return true;
    }
    const QString text = QString::number(m_countdown);
    if (m_snapDetails) m_snapDetails->SetTexts(QString(), text, QString(), true);
    if (m_modeBar) m_modeBar->SetCountdownText(text, true);
    --m_countdown;
    return false;
}

void CQvxCameraMainPage::ShowSnapTime()
{
    if (CountdownStep(m_selfTimer)) CaptureNow();
}

void CQvxCameraMainPage::BurstCountDownTimer()
{
    if (CountdownStep(m_burstCountdownTimer)) CaptureFrame(nullptr, 0, false);
}

void CQvxCameraMainPage::BurstShootTimer()
{
    CaptureFrame(nullptr, 0, false);
}

void CQvxCameraMainPage::CaptureNow()
{
    if (!m_deviceManager) return;
    // A camera that refuses the request gives the photo from the preview at once. After an
    // accepted request the method returns, and either customEvent or StillImageTimedOut finishes
    // the photo.
    if (!m_deviceManager->RequestStillImage(CurrentDeviceIndex())) {
        CaptureFrame(nullptr, 0, true);
        return;
    }
    m_awaitingStill = true;
    m_stillTimeout->start();
    if (m_snapDetails && !m_snapDetails->isVisible() && !IsFullScreen()) {
        m_snapDetails->SetTimeVisible(false);
        m_snapDetails->show();
    }
}

void CQvxCameraMainPage::StillImageTimedOut()
{
    // If the still image arrived first, the flag is already cleared and no second photo is taken.
    if (!m_awaitingStill) return;
    m_awaitingStill = false;
    qCWarning(lcCamera) << "the camera sent no still image in time; the photo is taken from the preview";
    CaptureFrame(nullptr, 0, true);
}

// A null image with size 0 means the picture comes from the preview; otherwise the buffer is the
// camera's still image. `single` also decides who ends the capture: this method for a single
// photo, EndBurst for a burst.
void CQvxCameraMainPage::CaptureFrame(const std::uint8_t* image, std::uint32_t size, bool single)
{
    const QString folder = GetMyPicturesFolder();
    std::uint32_t type = 0;
    m_settings.GetSnapshotType(&type);
    const QString path = camera::CaptureFilePath(folder, QDateTime::currentDateTime(),
                                                 QLatin1String(type == kSnapshotBmp ? ".bmp" : ".jpg"));
    // With an empty path or no device manager nothing is saved, and the call goes on to the
    // failure branch, so the controls are still unlocked in the end.
    const bool written = !path.isEmpty() && m_deviceManager &&
                         m_deviceManager->SaveSnapshot(CurrentDeviceIndex(), image, size, Utf16(path).c_str()) != 0;
    qCDebug(lcCamera) << (written ? "photo saved:" : "photo not saved:") << path;

    // While a transition is still on the screen, the pop-up, the sound and a new transition are
    // left out.
    if (!m_transition) {
        if (m_snapDetails && !m_snapDetails->isVisible() && !IsFullScreen() && (single || m_burstList.size() == 1)) {
            m_snapDetails->SetTimeVisible(false);
            m_snapDetails->show();
        }
        if (written) PlayShutterSound();
        if (single) ShowSnapshotTransition();
    }
    // This is scheduled whether or not the photo was written, and before any message is shown, so
    // a failed photo gives the controls back too.
    if (single) QTimer::singleShot(kCaptureEndMs, this, &CQvxCameraMainPage::CaptureFrameEnd);

    if (written) {
        if (single) {
            if (FeedsLibrary()) {
                // An import that still runs is stopped before the new path is handed over.
                m_photoImport->Stop();
                m_photoImport->Start(path);
            }
        } else {
            m_burstList << path;
            std::uint32_t shots = 5;
            m_settings.GetBoostNum(&shots);
            // With 3 shots set, the first and second photo find 3 > 1 and 3 > 2 and start the
            // timer for another 200 ms; the third finds 3 > 3 false and ends the burst. A setting
            // of 0 still takes one photo.
            if (shots > std::uint32_t(m_burstList.size()))
                m_burstShotTimer->start(kBurstGapMs);
            else
                EndBurst();
        }
        CountNewCapture(false);
        return;
    }
    // The burst is ended before the message is shown, so its timer is stopped and the photos
    // already taken are handed over first.
    if (!single) EndBurst();
    ShowCaptureMessage(Text(folder.isEmpty() ? kNoPicturesFolder : kPhotoNotSaved));
}

// The burst ends after its last shot, or at a shot that could not be written, with the photos so far.
void CQvxCameraMainPage::EndBurst()
{
    ImportBurstTaken();
    ShowSnapshotTransition();
    QTimer::singleShot(kCaptureEndMs, this, &CQvxCameraMainPage::CaptureFrameEnd);
}

void CQvxCameraMainPage::ImportBurstTaken()
{
    // The timer is stopped first so that no shot is added while the list is handed over. The list
    // is emptied even when the library gets nothing; a second call therefore imports nothing
    // twice.
    m_burstShotTimer->stop();
    if (FeedsLibrary() && !m_burstList.isEmpty()) {
        m_photoImport->Stop();
        m_photoImport->Start2(m_burstList);
    }
    m_burstList.clear();
}

void CQvxCameraMainPage::ShowCaptureMessage(const QString& message)
{
    CMessageBox box(this, m_host.get());
    box.setMessage(CMessageBox::kOk, Text(kMessageTitle), message);
    box.doModal();
}

void CQvxCameraMainPage::CaptureFrameEnd()
{
    // Undoes what BeginPhotoCapture set up: pop-up, countdown text, caption and locked controls.
    // Each window is tested because it may not exist.
    if (m_snapDetails) m_snapDetails->hide();
    if (m_modeBar) m_modeBar->SetCountdownText(QString(), false);
    if (m_fullScreen) m_fullScreen->SetCaptionVisible(false);
    SetCaptureControlsDisabled(false);
    EndSnapshotTransition();
}

void CQvxCameraMainPage::SetCaptureControlsDisabled(bool disabled)
{
    // Only buttons of bars that exist are collected. The record and mode buttons are among them,
    // so a recording cannot be started by a click during a photo.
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

std::uint64_t CQvxCameraMainPage::EstimatePhotosLeft(const QString& path) const
{
    // A missing device manager or capture size gives 0, which BeginPhotoCapture treats as nothing
    // to show.
    if (!m_deviceManager) return 0;
    QSize size;
    if (!m_deviceManager->GetCaptureSize(CurrentDeviceIndex(), size, false)) return 0;
    return camera::EstimatePhotosLeft(m_facts->FreeBytes(path), size);
}

void CQvxCameraMainPage::ShowSnapshotTransition()
{
    // Only one panel exists at a time; a second call while it is up does nothing.
    if (CameraConfValue(cameraconf::TransitionSnapshot) == 0 || m_transition) return;
    const bool fullScreen = IsFullScreen();
    QRect area;
    if (fullScreen) {
        area = QRect(m_fullScreen->mapToGlobal(QPoint(0, 0)), m_fullScreen->size());
    } else {
        QWidget* frame = m_form->frame_bottom();
        // The title bar is left out of the picture. For a bar 30 high at the top, QRect::bottom()
        // is 29, so a frame of 800 x 600 gives an area 800 x 571. The area is in screen
        // coordinates, as the grab needs.
        const int top = m_titlebar ? m_titlebar->geometry().bottom() : 0;
        area = QRect(frame->mapToGlobal(QPoint(0, top)), QSize(frame->width(), frame->height() - top));
    }
    QPixmap picture = GrabScreenRect(area);
    // Where the screen cannot be read (no display server, or one that keeps its pixels to itself)
    // the preview itself stands for it.
    if (picture.isNull()) picture = CurrentVideoFrame()->grab().scaled(area.size());
    m_transition = new TransitionPanel(fullScreen ? static_cast<QWidget*>(m_fullScreen) : this);
    connect(m_transition, &TransitionPanel::TransitionShown, this, &CQvxCameraMainPage::slotTransitionShown);
    m_transition->picture = picture;
    m_transition->kind = TransitionPanel::kShutter;
    // The panel lasts as long as the delay before CaptureFrameEnd, which deletes it.
    m_transition->duration = kCaptureEndMs;
    // On the page's own screen, windowed or full screen, wherever that screen stands.
    m_transition->position = area.topLeft();
    m_transition->size = area.size();
    m_transition->Start();
}

void CQvxCameraMainPage::EndSnapshotTransition()
{
    if (!m_transition) return;
    // The signals are cut before the deletion so that none reaches the page from a dying panel.
    // The pointer must become null, because CaptureFrame and ShowSnapshotTransition read it as "a
    // transition is up".
    disconnect(m_transition, nullptr, this, nullptr);
    delete m_transition;
    m_transition = nullptr;
}

void CQvxCameraMainPage::slotTransitionShown()
{
    const bool fullScreen = IsFullScreen();
    // The new panel lies over the area in which these windows stand, so they are raised above it
    // again: the mode bar and gallery buttons in full screen, the details pop-up and tool bar
    // otherwise.
    QWidget* const above[] = {fullScreen ? static_cast<QWidget*>(m_modeBar) : m_snapDetails,
                              fullScreen ? static_cast<QWidget*>(m_rollButtons) : m_toolbar};
    for (QWidget* window : above)
        if (window) window->raise();
}

// What a new photo or video touches: its count, its two badges with their anchors, the gallery
// buttons that blink and their timer.
struct CQvxCameraMainPage::NewCaptureHint {
    // The references write straight through to the page's members, so a badge made through this
    // struct is stored in the page. It is meant for use within one call; the two buttons are null
    // when their bar does not exist.
    int& count;
    GreenTips*& windowedBadge;
    GreenTips*& fullScreenBadge;
    QPushButton* titleButton;
    QPushButton* galleryButton;
    QTimer* timer;
    int& ticks;
};

CQvxCameraMainPage::NewCaptureHint CQvxCameraMainPage::Hint(bool video)
{
    QPushButton* title = nullptr;
    QPushButton* gallery = nullptr;
    if (m_titlebar) title = video ? m_titlebar->form()->btnGotoVideo() : m_titlebar->form()->btnGotoPhoto();
    if (m_rollButtons) gallery = video ? m_rollButtons->form()->btnGotoVideo() : m_rollButtons->form()->btnGotoPhoto();
    if (video)
        return {m_videoCount, m_videoBadge, m_fullScreenVideoBadge, title, gallery, m_videoHintTimer, m_videoBlinkTicks};
    return {m_photoCount, m_photoBadge, m_fullScreenPhotoBadge, title, gallery, m_photoHintTimer, m_photoBlinkTicks};
}

void CQvxCameraMainPage::CountNewCapture(bool video)
{
    NewCaptureHint hint = Hint(video);
    ++hint.count;
    // A hidden full-screen badge is made anew at its button, while a visible one is kept and only
    // gets the new number.
    if (hint.galleryButton && (!hint.fullScreenBadge || hint.fullScreenBadge->isHidden())) {
        delete hint.fullScreenBadge;
        hint.fullScreenBadge = new GreenTips(hint.galleryButton, m_rollButtons, this);
    }
    // The windowed badge stands on the title bar's gallery button.
    if (!hint.windowedBadge && hint.titleButton) hint.windowedBadge = new GreenTips(hint.titleButton, this, this);
    // Only the badge of the current view is shown, but both get the number, so the other one is
    // right after a switch of the view.
    GreenTips* shown = IsFullScreen() ? hint.fullScreenBadge : hint.windowedBadge;
    if (shown) shown->show();
    for (GreenTips* badge : {hint.windowedBadge, hint.fullScreenBadge})
        if (badge) badge->form()->label()->setText(QString::number(hint.count));
    // A new capture restarts the count of ticks: if it comes at tick 7, the buttons blink for ten
    // more ticks. The running timer is not started again, so the rhythm stays even.
    hint.ticks = 0;
    if (!hint.timer->isActive()) hint.timer->start(kHintStepMs);
}

// Every half second the gallery buttons of the new captures change their look; after five seconds
// they are plain buttons again.
void CQvxCameraMainPage::HintTick(bool video)
{
    NewCaptureHint hint = Hint(video);
    const std::pair<QWidget*, QPushButton*> places[] = {{m_titlebar, hint.titleButton},
                                                        {m_rollButtons, hint.galleryButton}};
    for (const auto& [place, button] : places) {
        // A hidden bar does not blink, but the ticks still count, so the blinking ends on time in
        // either view.
        if (!place || !button || !place->isVisible() || hint.count <= 0) continue;
        // Qt ignores setChecked on a button that is not checkable, so this has to come first.
        button->setCheckable(true);
        button->setChecked(!button->isChecked());
    }
    if (++hint.ticks < kHintTicks) return;
    hint.timer->stop();
    // Making a button not checkable also unchecks it in Qt, so it ends in its plain look even
    // after an odd number of changes.
    for (QPushButton* button : {hint.titleButton, hint.galleryButton})
        if (button) button->setCheckable(false);
}

void CQvxCameraMainPage::PhotoHintTimer()
{
    HintTick(false);
}
