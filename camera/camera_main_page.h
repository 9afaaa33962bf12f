// The camera window: the live preview with the tool bar, the title bar, the pop-ups and the full-screen
// window around it. It owns the device manager and drives every capture flow. Construction builds only
// what needs no device; the real start (child windows, devices, preview) runs when the page receives
// its private start message, which its creator posts right after showing it.
#pragma once

#include "camera/capture_facts.h"
#include "camera/capture_rules.h"
#include "camera/library_import.h"
#include "camera/page_callbacks.h"
#include "camera/ui_controller.h"
#include "capture/device_config.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class CDeviceManager;
class CDeviceSettingDlg;
class CFirstPopup;
class CFullScreenWnd;
class CFunctionBtnCat;
class CGotoHomeCat;
class CRecordDetailCat;
class CSnapDetailCat;
class CToolbarWidget;
class GreenTips;
class PhotoVerticalScaler;
class PowerEventWatcher;
class QShortcut;
class QTimer;
class RollBtnWidget;
class ScreenMaskDlg;
class TitlebarWidget;
class TransitionPanel;
namespace suitehost {
class SuiteHostApp;
}
using ISuiteHostApp = suitehost::SuiteHostApp;

class CQvxCameraMainPage : public QWidget {
    Q_OBJECT
public:
    // `commandText` is only tested ("/CaptureVideo" starts in video mode), not kept.
    CQvxCameraMainPage(int hostValue, QWidget* parent, Qt::WindowFlags flags, QString commandText);
    ~CQvxCameraMainPage() override;

    void setCommandLine(QString commandText);
    void setPluginMode(bool pluginMode);
    // The host's home style sheet is not used.
    void setHomeBackground(QString styleSheet);

    int hostValue() const { return m_hostValue; }
    const QString& commandLine() const { return m_commandText; }
    bool pluginMode() const { return m_pluginMode; }

    // Parts of the page, for those who place and test it.
    IWebCamWidgetClass* form() const { return m_form.get(); }
    CToolbarWidget* toolbar();
    TitlebarWidget* titlebar() const { return m_titlebar; }
    CFullScreenWnd* fullScreenWindow() const { return m_fullScreen; }
    CFunctionBtnCat* modeBar() const { return m_modeBar; }
    RollBtnWidget* galleryButtons() const { return m_rollButtons; }
    CGotoHomeCat* goHomeBar() const { return m_goHome; }
    CSnapDetailCat* snapshotDetails() const { return m_snapDetails; }
    CRecordDetailCat* recordDetails() const { return m_recordDetails; }
    PhotoVerticalScaler* zoomSlider() const { return m_zoomSlider; }
    CFirstPopup* firstRunPopup() const { return m_firstPopup; }
    CDeviceManager* deviceManager() const { return m_deviceManager.get(); }
    ScreenMaskDlg* screenMask() const { return m_screenMask.get(); }
    ISuiteHostApp* hostObject() const { return m_host.get(); }
    bool actualSize() const { return m_actualSize; }
    unsigned countdown() const { return m_countdown; }
    int startCount() const { return m_startCount; }
    CDeviceSettingDlg* settingsDialog() const { return m_settingsDialog; }
    TransitionPanel* transition() const { return m_transition; }
    int photoCount() const { return m_photoCount; }
    int videoCount() const { return m_videoCount; }
    GreenTips* photoBadge() const { return m_photoBadge; }
    GreenTips* videoBadge() const { return m_videoBadge; }
    // Whether a self-timer or burst countdown runs (its last second included).
    bool CountdownRunning() const;

    // What tests put in place of the library's import and of the file system's answers.
    void setLibraryImports(std::unique_ptr<camera::PhotoLibraryImport> photos,
                           std::unique_ptr<camera::VideoLibraryImport> videos);
    void setCaptureFacts(std::unique_ptr<camera::CaptureFacts> facts);
    // How long a photo waits for a still image the camera was asked for.
    void setStillImageWait(int milliseconds);

    // Operations the page's flows share.
    int CurrentDeviceIndex() const;
    bool IsFullScreen() const;
    void SetFullScreen(bool on);
    void RelayoutChildren();
    void LayoutVideoArea(bool onlyIfChanged);
    // Opens the device into `window` and starts the preview of the current mode; nonzero on success.
    int OpenDeviceAndPreview(QWidget* window, int deviceIndex);
    QWidget* TopLevelWindow() const;
    void ShowScreenMask();
    void HideScreenMask();
    void ShowHelp();
    // The video frame that shows the preview: the full-screen window's while full screen.
    QWidget* CurrentVideoFrame() const;

signals:
    void PreviewModeChanged(int mode);
    void VideoSizeModeChanged(bool actualSize);
    void PanValueChange(QPoint move);

public slots:
    // Photos.
    void btnTakeAPhotoClicked();
    void ShowSnapTime();
    void CaptureFrameEnd();
    void BurstShootTimer();
    void BurstCountDownTimer();
    void btnBoostShootClicked();
    void slotTransitionShown();
    void PhotoHintTimer();
    // Videos.
    void btnRecordToggled(bool checked);
    void btnRecordClicked(bool checked);
    void ShowRecordTime();
    void AutoStopRecord();
    void VideoHintTimer();
    // Modes and commands.
    void btnPhotoToggled(bool checked);
    void btnBurstToggled(bool checked);
    void btnVideoToggled(bool checked);
    void slotPreviewModeChanged(int mode);
    void btnOriginalSizeToggled(bool checked);
    void slotVideoSizeModeChanged(bool actualSize);
    void btnFullScreenClicked();
    void FullScreenSwitched(int shown);
    // Shows the full screen's mode bar, gallery buttons and badges once it is on the screen.
    void ShowFullScreenControls();
    void OnEscClicked();
    void btnZoomClicked();
    void sltScalerValueChange(int level);
    void sltPanValueChange(QPoint move);
    void btnSettingClicked();
    void btnPropertyClicked();
    void btnRefreshDevClicked();
    void RecordQualityChanged(bool realChange);
    void PreviewQualityChanged();
    void AudioDeviceChanged();
    void RefreshPhotoSizeforDevChange(int deviceIndex);
    void chkDenoiseToggled(bool on);
    void btnHomeClicked();
    void btnGotoPhotoClicked();
    void btnGotoVideoClicked();
    void slot_btnHelpClicked();
    void ReceiveAppMessage(const QString& message);
    // Layout.
    void RefreshWindow();
    void RefreshVideoWindow();
    // Devices.
    void DeviceLostEvent();
    void RefreshDevice();

protected:
    bool event(QEvent* e) override;
    void customEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // The handle by which the capture layer knows a window: the address of its widget.
    static shutterbox::WindowHandle HandleOf(QWidget* window) { return reinterpret_cast<shutterbox::WindowHandle>(window); }
    // Start-up, messages and recovery.
    void InitializePage();
    void CreateHostObject();
    void RunFirstRunQuestion();
    void ReopenDevice();
    void DisplayChanged();
    void AboutToSleep();
    void Resumed();
    void FinishResume();
    void EndCountdown();
    void KeepWindowOnMonitor();
    // Photos.
    void BeginPhotoCapture(QTimer* countdownTimer, bool burst);
    // One second of a countdown on `timer`: the next number, or at its end true with the timer stopped.
    bool CountdownStep(QTimer* timer);
    void CaptureNow();
    void StillImageTimedOut();
    void CaptureFrame(const std::uint8_t* image, std::uint32_t size, bool single);
    void EndBurst();
    // Stops a running burst and hands the photos it took so far to the library.
    void ImportBurstTaken();
    void SetCaptureControlsDisabled(bool disabled);
    std::uint64_t EstimatePhotosLeft(const QString& path) const;
    void ShowSnapshotTransition();
    void EndSnapshotTransition();
    // Badges and gallery-button hints of a new photo or video.
    struct NewCaptureHint;
    NewCaptureHint Hint(bool video);
    void CountNewCapture(bool video);
    void HintTick(bool video);
    // Videos.
    void StartRecording();
    void StopRecording();
    void RefuseRecording(int messageId);
    bool CheckRecordSpace(const QString& path, bool enforce);
    QString RecordQualityText() const;
    void BlinkRecordButton(bool recording);
    void SetRecordControlsDisabled(bool disabled);
    void ShowCaptureMessage(const QString& message);
    // Modes.
    void SwitchMode(int mode);
    void UpdatePanCursor(bool dragging);
    bool OnTitlebar(QPoint point) const;
    void ShowWindowedBadges();
    void OpenGallery(bool videos);

    OwnedForm<IWebCamWidgetClass> m_form;
    std::unique_ptr<ScreenMaskDlg> m_screenMask;
    CRecordDetailCat* m_recordDetails = nullptr;
    CSnapDetailCat* m_snapDetails = nullptr;
    CFullScreenWnd* m_fullScreen = nullptr;
    CDeviceSettingDlg* m_settingsDialog = nullptr;  // made on first use
    CFunctionBtnCat* m_modeBar = nullptr;
    CFirstPopup* m_firstPopup = nullptr;
    CToolbarWidget* m_toolbar = nullptr;
    TitlebarWidget* m_titlebar = nullptr;
    CGotoHomeCat* m_goHome = nullptr;
    PhotoVerticalScaler* m_zoomSlider = nullptr;
    std::unique_ptr<CDeviceManager> m_deviceManager;
    CDeviceConfigInfoMgr m_settings;
    QTimer* m_selfTimer = nullptr;
    QTimer* m_recordTimer = nullptr;
    QTimer* m_autoStopTimer = nullptr;
    QTimer* m_burstShotTimer = nullptr;
    QTimer* m_burstCountdownTimer = nullptr;
    unsigned m_countdown = 0;
    unsigned m_freeSpaceLimitMb = 0;
    unsigned m_fatSizeLimitMb = 0;
    unsigned m_mp4TimeLimitHours = 0;
    QString m_homeStyle;
    QString m_recordPath;
    std::unique_ptr<ISuiteHostApp> m_host;
    bool m_pluginMode = true;
    bool m_relayouting = false;
    int m_hostValue = 0;
    std::unique_ptr<camera::PhotoLibraryImport> m_photoImport;
    std::unique_ptr<camera::VideoLibraryImport> m_videoImport;
    std::unique_ptr<camera::VideoRecord> m_videoRecord;
    TransitionPanel* m_transition = nullptr;
    bool m_recordToggleBusy = false;
    QString m_commandText;
    GreenTips* m_photoBadge = nullptr;
    GreenTips* m_videoBadge = nullptr;
    int m_photoCount = 0;
    int m_videoCount = 0;
    bool m_recordVolumeIsNtfs = true;
    QPoint m_lastMousePoint;
    QStringList m_burstList;
    bool m_panned = false;
    bool m_pressOutsideVideo = false;
    bool m_actualSize = true;
    QTimer* m_photoHintTimer = nullptr;
    QTimer* m_videoHintTimer = nullptr;
    int m_photoBlinkTicks = 0;
    int m_videoBlinkTicks = 0;
    RollBtnWidget* m_rollButtons = nullptr;
    GreenTips* m_fullScreenPhotoBadge = nullptr;
    GreenTips* m_fullScreenVideoBadge = nullptr;

    // What the page adds to keep its context and the desktop's services.
    pagecallbacks::Callbacks m_callbacks;
    std::unique_ptr<PowerEventWatcher> m_powerEvents;
    bool m_keepingDisplayOn = false;
    bool m_resuming = false;
    int m_startCount = 0;
    std::unique_ptr<camera::CaptureFacts> m_facts;
    QTimer* m_stillTimeout = nullptr;  // a requested still image that does not come ends the wait
    bool m_awaitingStill = false;
    // A recording runs since its start succeeded, even when the camera ends it on its own.
    bool m_recordingStarted = false;
    QElapsedTimer m_recordClock;
    bool m_recordingKeptAfterLoss = false;  // the last stop kept a recording that the camera's loss ended
};
