// The page's commands that are not captures: the preview modes, actual size or fitted preview, full
// screen and Escape, zoom and pan, the settings dialog's requests, the gallery, home and help buttons,
// and the message of a second start of the program.
#include "camera/camera_main_page.h"

#include "camera/camera_log.h"
#include "camera/detail_popups.h"
#include "camera/device_setting_dlg.h"
#include "camera/full_screen_wnd.h"
#include "camera/mode_bar.h"
#include "camera/page_texts.h"
#include "camera/photo_vertical_scaler.h"
#include "camera/popup_support.h"
#include "camera/titlebar_widget.h"
#include "camera/toolbar_widget.h"
#include "capture/camera_conf.h"
#include "capture/device_manager.h"
#include "platform/suitehost/suite_host_app.h"
#include "shell/common/string_table.h"
#include "shell/common/suite_folders.h"
#include "shell/common/system_helpers.h"
#include "shell/common/wait_feedback.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

namespace {

// Turns clicks on the bars, Escape, mouse input and second-start messages into calls on the device
// manager, the stored settings and the page's windows. The mode buttons meet in SwitchMode, which
// starts the preview again for the new mode. SetFullScreen only shows or hides the full-screen
// window; FullScreenSwitched then points the device at the video frame that is now visible. A drag
// is sent out as PanValueChange in small steps, and sltPanValueChange moves the source rectangle
// by such a step. The device manager may be null, so handlers test it before they use a device.
enum PreviewMode { kPhotoMode = 0, kBurstMode = 1, kVideoMode = 2 };
constexpr int kModalStarts = -1;
constexpr int kModalEnds = 0;

const QLatin1String kCaptureVideo("/CaptureVideo");
const QLatin1String kCapturePhoto("/CapturePhoto");
const QString kHelpPage = QStringLiteral("CameraOverview.html");

// A gallery can be reached in three ways: the host needs the module id and the command, a separate
// program needs the program and the same command, and the folder is the last resort. The folder is
// kept as a function, so it is looked up when the gallery is opened and not at program start.
struct Gallery {
    const char* moduleId;
    const char* command;
    SuiteApp program;
    QString (*folder)();
};
const Gallery kPhotoGallery{"{43D8A468-F100-4082-A13E-20D417246D89}", "/ViewPhotoRoll", SuitePhoto,
                            &GetMyPicturesFolder};
const Gallery kVideoGallery{"{081C20F5-A919-46ba-8F4E-AA6DCD0CD7B7}", "/ViewVideoRoll", SuiteVideo,
                            &GetMyVideosFolder};

// The desktop's file manager shows the folder; an unresolved folder is never opened.
void OpenFolder(const QString& folder)
{
    if (folder.isEmpty()) {
        qCWarning(lcCamera) << "the folder to show cannot be found";
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace

void CQvxCameraMainPage::SwitchMode(int mode)
{
    // The wait window gets the full-screen window as its parent while that is shown, otherwise the
    // page. It lives until the end of the method and so spans the preview restart.
    CWaitWindow waitWindow(IsFullScreen() ? static_cast<QWidget*>(m_fullScreen) : this);
    // While this flag is set btnTakeAPhotoClicked returns at once, so no photo starts on a preview
    // that is being switched. It must be cleared again before the method ends, or the photo button
    // would stay dead.
    m_recordToggleBusy = true;
    IToolbar* bar = toolbar()->form();
    bar->btnRecord()->setVisible(mode == kVideoMode);
    bar->btnTakeAPhoto()->setVisible(mode == kPhotoMode);
    emit PreviewModeChanged(mode);
    if (m_deviceManager) {
        // Video mode uses StartPreview; photo and burst mode share RestartPreview. Without a
        // device manager the buttons and the signal still follow the new mode.
        if (mode == kVideoMode)
            m_deviceManager->StartPreview(CurrentDeviceIndex());
        else
            m_deviceManager->RestartPreview(CurrentDeviceIndex());
    }
    m_recordToggleBusy = false;
    if (IsFullScreen()) {
        m_fullScreen->setFocus();
    } else {
        TopLevelWindow()->activateWindow();
        TopLevelWindow()->setFocus();
    }
    // Burst mode leaves the video area as it is; the other two modes lay it out again.
    if (mode != kBurstMode) LayoutVideoArea(false);
}

void CQvxCameraMainPage::btnPhotoToggled(bool checked)
{
    if (checked) SwitchMode(kPhotoMode);
}

void CQvxCameraMainPage::btnBurstToggled(bool checked)
{
    if (checked) SwitchMode(kBurstMode);
}

void CQvxCameraMainPage::btnVideoToggled(bool checked)
{
    if (checked) SwitchMode(kVideoMode);
}

void CQvxCameraMainPage::slotPreviewModeChanged(int mode)
{
    // A Qt button emits toggled only when its state really changes. Checking the button that is
    // already checked therefore starts no second mode switch, and the exchange between signal and
    // button comes to rest.
    IToolbar* bar = toolbar()->form();
    (mode == kPhotoMode ? bar->btnPhoto() : bar->btnVideo())->setChecked(true);
}

void CQvxCameraMainPage::btnOriginalSizeToggled(bool checked)
{
    // The new value is stored before the signal and the layout, so whatever they run already finds
    // it through actualSize().
    m_actualSize = checked;
    emit VideoSizeModeChanged(checked);
    LayoutVideoArea(false);
}

void CQvxCameraMainPage::slotVideoSizeModeChanged(bool actualSize)
{
    IToolbar* bar = toolbar()->form();
    (actualSize ? bar->btnOriginal() : bar->btnFit())->setChecked(true);
}

void CQvxCameraMainPage::SetFullScreen(bool on)
{
    // Only the visibility changes here; the preview is moved to the other frame in
    // FullScreenSwitched. The layout runs after the change because the frame that shows the
    // preview depends on it.
    if (m_fullScreen) m_fullScreen->setVisible(on);
    LayoutVideoArea(false);
}

void CQvxCameraMainPage::btnFullScreenClicked()
{
    SetFullScreen(true);
}

void CQvxCameraMainPage::ShowWindowedBadges()
{
    if (m_photoBadge && m_photoCount > 0) m_photoBadge->show();
    if (m_videoBadge && m_videoCount > 0) m_videoBadge->show();
}

void CQvxCameraMainPage::FullScreenSwitched(int shown)
{
    // On entering, the device only gets the full-screen video frame as its target. On leaving, the
    // full-screen bars and badges are hidden, the pop-ups of running work come back and the
    // preview returns to the page's own frame.
    if (!m_deviceManager) return;
    const int index = CurrentDeviceIndex();
    const std::pair<GreenTips*, int> badges[] = {{m_fullScreenPhotoBadge, m_photoCount},
                                                 {m_fullScreenVideoBadge, m_videoCount}};
    if (shown) {
        // The bars and badges over the full screen show once it is on the screen.
        m_deviceManager->SetVideoWindow(index, HandleOf(m_fullScreen->GetVideoFrame()));
        return;
    }
    if (m_modeBar) m_modeBar->hide();
    if (m_rollButtons) m_rollButtons->hide();
    for (const auto& [badge, count] : badges)
        if (badge && count > 0) badge->hide();
    // Pop-ups over the page may have stayed hidden during full screen. A self-timer started there,
    // for example, never showed its details, because BeginPhotoCapture shows them only in a
    // window; if it still runs on leaving, they appear now. The same holds for the details of a
    // running recording.
    if (m_recordDetails && m_recordDetails->isHidden() && m_deviceManager->IsRecording(index)) m_recordDetails->show();
    if (m_snapDetails && m_snapDetails->isHidden() && CountdownRunning()) m_snapDetails->show();
    m_deviceManager->SetVideoWindow(index, HandleOf(m_form->videoframe()));
    ShowWindowedBadges();
}

void CQvxCameraMainPage::ShowFullScreenControls()
{
    // Full screen may have been left again before this call arrives; the bars would then appear
    // over the ordinary window. Badges with a count of zero stay hidden.
    if (!IsFullScreen()) return;
    if (m_modeBar) m_modeBar->show();
    if (m_rollButtons) m_rollButtons->show();
    const std::pair<GreenTips*, int> badges[] = {{m_fullScreenPhotoBadge, m_photoCount},
                                                 {m_fullScreenVideoBadge, m_videoCount}};
    for (const auto& [badge, count] : badges)
        if (badge && count > 0) badge->show();
}

void CQvxCameraMainPage::OnEscClicked()
{
    // Escape ends one thing at a time: first a countdown, then a recording, and only when neither
    // runs does it switch full screen. Pressed during a countdown in full screen, it ends the
    // countdown and the full screen stays.
    if (CountdownRunning()) {
        EndCountdown();
        return;
    }
    QPushButton* record = toolbar()->form()->btnRecord();
    if (record->isChecked()) {
        // The recording is ended by unchecking its button, so the button's look and the recording
        // change together.
        record->setChecked(false);
        return;
    }
    // This is a toggle: with nothing running, Escape also enters full screen from the window.
    SetFullScreen(!IsFullScreen());
}

void CQvxCameraMainPage::btnZoomClicked()
{
    std::uint32_t level = 1;
    m_settings.GetTenZoomRate(&level);
    QPushButton* zoom = toolbar()->form()->btn_Zoom();
    // The slider opens below the button with the right edges in line. With a button 40 wide and a
    // slider 100 wide, the local x is 40 - 100 = -60, so the slider spans -60 to 40.
    const QPoint corner = zoom->mapToGlobal(QPoint(zoom->width() - m_zoomSlider->width(), zoom->height()));
    m_zoomSlider->ShowAt(corner.x(), corner.y(), int(level));
}

void CQvxCameraMainPage::sltScalerValueChange(int level)
{
    // The level is stored only after the device has accepted it. A refused level leaves the
    // setting and the cursor as they were, so the slider next opens at the last level that worked.
    if (!m_deviceManager || !m_deviceManager->SetZoomLevel(CurrentDeviceIndex(), level)) return;
    m_settings.SetTenZoomRate(std::uint32_t(level));
    UpdatePanCursor(false);
}

void CQvxCameraMainPage::UpdatePanCursor(bool dragging)
{
    // The shape follows the stored zoom level, so a new level must be saved before this call. Both
    // video frames get it, which keeps the cursor right across a switch to or from full screen.
    std::uint32_t level = 0;
    m_settings.GetTenZoomRate(&level);
    const Qt::CursorShape shape = PanCursorShape(level, dragging);
    m_form->videoframe()->setCursor(shape);
    if (m_fullScreen) m_fullScreen->GetVideoFrame()->setCursor(shape);
}

void CQvxCameraMainPage::sltPanValueChange(QPoint move)
{
    if (!m_deviceManager) return;
    const int index = CurrentDeviceIndex();
    QRect source;
    // Without a valid source rectangle there is nothing to move, and the step is dropped.
    if (!m_deviceManager->GetPanRect(index, source) || !source.isValid()) return;
    QSize capture;
    m_deviceManager->GetCaptureSize(index, capture, true);
    // A step that would cross an edge is dropped whole, not shortened. In a capture 1280 wide, a
    // source 640 wide at x = 600 ends at 1240; a step to x = 700 would end at 1340, so the source
    // stays at 600.
    const QRect bounds(QPoint(0, 0), capture);
    bool flipped = true;
    m_settings.GetFlip(&flipped);
    source.moveTopLeft(camera::PannedTopLeft(source.topLeft(), move, capture.width(), CurrentVideoFrame()->width(), flipped));
    // The picture stops at its edges.
    if (bounds.contains(source)) m_deviceManager->SetPanRect(index, source);
}

void CQvxCameraMainPage::btnSettingClicked()
{
    // The dialog is made once and kept as a child of the page, so later clicks reuse it. A click
    // while it is open closes it.
    if (!m_settingsDialog) m_settingsDialog = new CDeviceSettingDlg(m_form->homeFrame(), this);
    if (m_settingsDialog->isVisible()) {
        m_settingsDialog->close();
        return;
    }
    // The device lists are filled before the dialog opens, because exec() returns only when it
    // closes. The two SetModal calls must stay paired around exec(), or the host would go on
    // taking the page for modal.
    m_settingsDialog->RefreshDevices(m_deviceManager.get());
    if (m_host) m_host->SetModal(kModalStarts);
    // The dialog's loop runs every event, a host's release of its view among them: the page is there
    // afterwards only when nothing deleted it meanwhile.
    const QPointer<CQvxCameraMainPage> page(this);
    m_settingsDialog->exec();
    if (!page) return;
    if (m_host) m_host->SetModal(kModalEnds);
}

void CQvxCameraMainPage::btnPropertyClicked()
{
    // The property page belongs to the settings dialog's window, so nothing happens before that
    // dialog has been made.
    if (m_settingsDialog && m_deviceManager)
        m_deviceManager->ShowPropertyPage(CurrentDeviceIndex(), HandleOf(m_settingsDialog));
}

void CQvxCameraMainPage::btnRefreshDevClicked()
{
    if (!m_deviceManager) return;
    // The devices are listed anew first, because both the page and the dialog then read that list.
    // The quality itself has not changed, so RecordQualityChanged(false) only checks the space and
    // leaves the preview running.
    m_deviceManager->EnumDevices(1);
    RefreshDevice();
    if (!m_settingsDialog) return;
    m_settingsDialog->RefreshDevices(m_deviceManager.get());
    RecordQualityChanged(false);
}

void CQvxCameraMainPage::RecordQualityChanged(bool realChange)
{
    // The space check runs on every call. The preview is restarted only for a real change in video
    // mode, since only there do the record settings shape the running preview.
    CheckRecordSpace(GetMyVideosFolder(), false);
    if (!realChange || !m_deviceManager || !toolbar()->form()->btnVideo()->isChecked()) return;
    const int index = CurrentDeviceIndex();
    // The settings are applied between stop and start, so the preview never runs while they
    // change.
    m_deviceManager->StopPreview(index);
    m_deviceManager->ApplyRecordSettings(index);
    m_deviceManager->StartPreview(index);
}

void CQvxCameraMainPage::PreviewQualityChanged()
{
    if (!m_deviceManager) return;
    const int index = CurrentDeviceIndex();
    // Photo mode sets the record format first and then applies the stored zoom level once more.
    // Flip and mute follow in every mode, read from the settings and not from the dialog, so the
    // saved values must be up to date before this call.
    if (toolbar()->form()->btnPhoto()->isChecked()) {
        m_deviceManager->SetRecordFormat(index);
        std::uint32_t level = 1;
        m_settings.GetTenZoomRate(&level);
        m_deviceManager->SetZoomLevel(index, int(level));
    }
    bool flip = true;
    m_settings.GetFlip(&flip);
    m_deviceManager->SetPreviewQuality(index, flip ? 1 : 0);
    bool mute = false;
    m_settings.GetRecordMute(&mute);
    m_deviceManager->SetMute(index, mute);
    LayoutVideoArea(false);
}

void CQvxCameraMainPage::AudioDeviceChanged()
{
    if (!m_deviceManager) return;
    // Every device is closed, not just the current one, so none stays open with the former audio
    // device. RefreshDevice then takes over.
    for (int index = 0; index < m_deviceManager->GetVideoDeviceCount(); ++index) m_deviceManager->CloseDevice(index);
    RefreshDevice();
}

void CQvxCameraMainPage::RefreshPhotoSizeforDevChange(int deviceIndex)
{
    if (m_settingsDialog) m_settingsDialog->RefreshPhotoSizes(m_deviceManager.get(), deviceIndex == CurrentDeviceIndex());
}

void CQvxCameraMainPage::chkDenoiseToggled(bool on)
{
    constexpr int kDenoiseLevel = 9;
    if (m_deviceManager) m_deviceManager->SetDenoise(CurrentDeviceIndex(), on ? 1 : 0, kDenoiseLevel);
}

void CQvxCameraMainPage::OpenGallery(bool videos)
{
    const Gallery& gallery = videos ? kVideoGallery : kPhotoGallery;
    // A nonzero setting means plain folders, whatever else is present. Otherwise a host gets the
    // command, and only without a host is the separate program started; a result of 0 means that
    // it did not start, and the folder opens instead.
    if (CameraConfValue(cameraconf::WebcamModuleExtract) != 0) return OpenFolder(gallery.folder());
    CWaitWindow waitWindow(IsFullScreen() ? static_cast<QWidget*>(m_fullScreen) : this);
    if (m_host) return m_host->RunModuleCommand(QLatin1String(gallery.moduleId), QLatin1String(gallery.command));
    // Without the suite's own program the desktop's file manager shows the folder.
    if (LaunchSuiteApp(gallery.program, QLatin1String(gallery.command), true) == 0) OpenFolder(gallery.folder());
}

void CQvxCameraMainPage::btnGotoPhotoClicked()
{
    OpenGallery(false);
}

void CQvxCameraMainPage::btnGotoVideoClicked()
{
    OpenGallery(true);
}

void CQvxCameraMainPage::btnHomeClicked()
{
    // The mask goes up before the start so that it covers the wait. It is taken down here only
    // when the launch returns 0; after a successful start it stays.
    ShowScreenMask();
    CWaitWindow waitWindow(IsFullScreen() ? static_cast<QWidget*>(m_fullScreen) : this);
    if (LaunchSuiteApp(SuiteHome, QString(), true) == 0) HideScreenMask();
}

void CQvxCameraMainPage::slot_btnHelpClicked()
{
    ShowHelp();
}

void CQvxCameraMainPage::ShowHelp()
{
    CStringTable finder;
    QString page;
    if (!finder.FindHelpFile(kHelpPage, &page)) {
        qCWarning(lcCamera) << "no help page" << kHelpPage << "is installed";
        return ShowCaptureMessage(pagetext::Text(pagetext::kHelpNotInstalled));
    }
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(page))) return;
    // Nothing on this desktop shows web pages: the user learns where the help lies rather than waiting.
    qCWarning(lcCamera) << "the help page cannot be shown:" << page;
    ShowCaptureMessage(pagetext::Text(pagetext::kHelpNotShown).arg(QDir::toNativeSeparators(page)));
}

void CQvxCameraMainPage::ReceiveAppMessage(const QString& message)
{
    qCDebug(lcCamera) << "page received message" << message;
    // The window comes to the front for an empty message too, so a plain second start just shows
    // the running page.
    BringWindowToFront(window());
    if (message.isEmpty()) return;
    setCommandLine(message);
    // While the settings dialog is open the command is kept but the mode stays, so the preview
    // does not change under the dialog.
    if (m_settingsDialog && m_settingsDialog->isVisible()) return;
    IToolbar* bar = toolbar()->form();
    // If the text holds both commands, video wins. SetCaptureControlsDisabled disables the video
    // button during a photo, so a video command that arrives in a countdown changes nothing; a
    // photo command is ignored while a recording runs.
    if (m_commandText.contains(kCaptureVideo)) {
        if (bar->btnVideo()->isEnabled()) bar->btnVideo()->setChecked(true);
    } else if (m_commandText.contains(kCapturePhoto)) {
        if (m_deviceManager && !m_deviceManager->IsRecording(CurrentDeviceIndex())) bar->btnPhoto()->setChecked(true);
    }
}

bool CQvxCameraMainPage::OnTitlebar(QPoint point) const
{
    return m_titlebar && m_titlebar->geometry().contains(point);
}

void CQvxCameraMainPage::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    if (e->button() != Qt::LeftButton) return;
    m_panned = false;
    m_lastMousePoint = e->pos();
    QWidget* video = m_form->videoframe();
    // If the video frame has a layout, its geometry is the picture, which can be smaller than the
    // frame. A press on the margin beside the picture must not pan, and this is remembered for the
    // whole drag.
    const QRect picture = video->layout() ? video->layout()->geometry() : video->rect();
    const bool besideVideo =
        m_form->frame_bottom()->rect().contains(e->pos()) && !picture.contains(video->mapFrom(this, e->pos()));
    m_pressOutsideVideo = (m_titlebar && m_titlebar->rect().contains(e->pos())) || besideVideo;
}

void CQvxCameraMainPage::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
    if (!(e->buttons() & Qt::LeftButton)) return;
    if (!m_pressOutsideVideo) {
        // Each signal carries only the step since the last event, as old minus new. Dragging from
        // x = 100 to 110 sends -10: the source moves left, and the picture follows the hand to the
        // right.
        emit PanValueChange(m_lastMousePoint - e->pos());
        // One move is enough to make the press a drag, so the release will not enter full screen.
        m_panned = true;
        UpdatePanCursor(true);
    }
    m_lastMousePoint = e->pos();
}

void CQvxCameraMainPage::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton) return;
    // A click on the picture, not a drag, enters full screen.
    if (m_form->frame_bottom()->rect().contains(e->pos()) && !OnTitlebar(e->pos()) && !m_panned) SetFullScreen(true);
    // The flag is cleared only after the click test above has read it; clearing it earlier would
    // turn the end of each drag into a click.
    if (m_panned) {
        UpdatePanCursor(false);
        m_panned = false;
    }
}

void CQvxCameraMainPage::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt's base handler passes a double click on to mousePressEvent, so the drag state is set
    // afresh for the release that follows.
    QWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton && m_form->videoframe()->rect().contains(e->pos()) && !OnTitlebar(e->pos()))
        SetFullScreen(true);
}
