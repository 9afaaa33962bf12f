// How the page comes to life and stays alive: the deferred start, the host suite's object, the private
// messages, the engine's notifications, the loss and reopening of the camera, display changes, sleep
// and wake-up, and keeping the window on its monitor.
#include "camera/camera_main_page.h"

#include "camera/camera_helpers.h"
#include "camera/camera_log.h"
#include "camera/detail_popups.h"
#include "camera/first_popup.h"
#include "camera/full_screen_wnd.h"
#include "camera/mode_bar.h"
#include "camera/monitor_ctrl.h"
#include "camera/page_messages.h"
#include "camera/page_texts.h"
#include "camera/titlebar_widget.h"
#include "camera/toolbar_widget.h"
#include "camera/window_position.h"
#include "capture/camera_conf.h"
#include "capture/device_manager.h"
#include "platform/shutterbox/api/shutterbox_message_event.h"
#include "platform/suitehost/suite_host_app.h"
#include "shell/common/suite_folders.h"
#include "shell/common/wait_feedback.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace {

constexpr int kReportedPageKind = 7;
constexpr int kModalStarts = -1;
constexpr int kModalEnds = 0;
constexpr qint32 kPageOptionBit = 8;
constexpr int kDisplaySettleMs = 1000;
constexpr int kRetryOpenMs = 2000;
constexpr int kResumeSettleMs = 2000;

// True only if a path is known and a file exists there, so a path left behind after its file was
// removed counts as not installed.
bool SuiteHomeInstalled()
{
    QString path;
    return GetSuiteAppPath(SuiteHome, &path, nullptr) && QFileInfo(path).isFile();
}

}  // namespace

// The page's own messages are consumed here with true and never reach QWidget, while
// WindowActivate breaks out of the switch so that QWidget still handles it. Reopening after a
// wake-up also arrives this way, as a posted kReopen.
bool CQvxCameraMainPage::event(QEvent* e)
{
    switch (static_cast<int>(e->type())) {
    case pagemessage::kStart:
        ++m_startCount;
        qCDebug(lcCamera) << "page start event" << m_startCount;
        InitializePage();
        // m_fullScreen is created by InitializePage, so the relayout has to follow it. The
        // first-run question comes last, over a page that is already set up.
        if (m_fullScreen) RelayoutChildren();
        RunFirstRunQuestion();
        return true;
    case pagemessage::kDeviceLost:
        DeviceLostEvent();
        return true;
    case pagemessage::kReopen:
        ReopenDevice();
        return true;
    case shutterbox::kNotifyMessage:
        if (m_deviceManager)
            m_deviceManager->ForwardWindowMessage(static_cast<ShutterboxMessageEvent*>(e)->lParam,
                                                  m_callbacks.engineEvent);
        return true;
    case QEvent::WindowActivate:
        HideScreenMask();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

// Outside plug-in mode m_host stays null, which is why its users test it first. A second call
// keeps the existing object.
void CQvxCameraMainPage::CreateHostObject()
{
    if (!m_pluginMode || m_host) return;
    m_host = suitehost::SuiteHostApp::Create();
}

// Runs once per kStart event, so it must bear repetition: widgets are created only while their
// pointers are null, and the mode bar's signals use Qt::UniqueConnection. Listing, opening and
// previewing the camera happen again on every run.
void CQvxCameraMainPage::InitializePage()
{
    CWaitCursor waitCursor;
    CWaitWindow waitWindow(this);

    CreateHostObject();
    // Paired with SetModal(kModalEnds) near the end. An early return added between the two would
    // leave the host in the state set here.
    if (m_host) m_host->SetModal(kModalStarts);

    const int titleBottom = m_titlebar ? m_titlebar->geometry().bottom() : 0;
    if (!m_fullScreen) m_fullScreen = new CFullScreenWnd(this);
    // The mode bar is built on the parent of the full-screen window's video frame, so m_fullScreen
    // must exist first.
    if (!m_modeBar) m_modeBar = new CFunctionBtnCat(m_fullScreen->GetVideoFrame()->parentWidget(), this, m_fullScreen,
                                                    titleBottom);
    if (!m_rollButtons) {
        m_rollButtons = new RollBtnWidget(m_fullScreen);
        connect(m_rollButtons->form()->btnGotoPhoto(), &QPushButton::clicked, this,
                &CQvxCameraMainPage::btnGotoPhotoClicked);
        connect(m_rollButtons->form()->btnGotoVideo(), &QPushButton::clicked, this,
                &CQvxCameraMainPage::btnGotoVideoClicked);
    }

    IToolbar* bar = toolbar()->form();
    (m_actualSize ? bar->btnOriginal() : bar->btnFit())->setChecked(true);
    if (!m_deviceManager) m_deviceManager = std::make_unique<CDeviceManager>();
    m_toolbar->show();

    // The home program of the suite is not always there; without it the button would lead nowhere.
    if (CameraConfValue(cameraconf::WebcamModuleExtract) == 0 && !m_goHome) m_goHome = new CGotoHomeCat(m_form->frame_bottom(), this);
    if (m_goHome) m_goHome->setVisible(SuiteHomeInstalled());

    connect(m_modeBar, &CFunctionBtnCat::PreviewModeChanged, this, &CQvxCameraMainPage::slotPreviewModeChanged,
            Qt::UniqueConnection);
    connect(m_modeBar, &CFunctionBtnCat::VideoSizeModeChanged, this, &CQvxCameraMainPage::slotVideoSizeModeChanged,
            Qt::UniqueConnection);

    if (!m_recordDetails) m_recordDetails = new CRecordDetailCat(bar->btnRecord(), this);
    if (!m_snapDetails) m_snapDetails = new CSnapDetailCat(bar->btnTakeAPhoto(), this);

    if (m_host) m_host->ReportPageInitialized(m_hostValue, kReportedPageKind);

    // The devices are listed before the current index is taken, and that one index then serves
    // opening, the still-image callback and the preview. OpenDevice gets 0 for actual size and 1
    // for fit, matching the toolbar button checked above.
    m_deviceManager->EnumDevices(0);
    const int index = CurrentDeviceIndex();
    m_deviceManager->OpenDevice(HandleOf(m_form->videoframe()), index, m_actualSize ? 0 : 1);
    if (m_callbacks.stillImage) m_deviceManager->SetStillImageCallback(index, m_callbacks.stillImage);

    LayoutVideoArea(false);

    // setChecked emits toggled only on a change. When the wanted mode button is already checked,
    // nothing would fire, so the preview is started directly; otherwise checking the button sets
    // off whatever is connected to it.
    if (m_commandText.contains(QLatin1String("/CaptureVideo"))) {
        if (bar->btnVideo()->isChecked()) {
            bar->btnTakeAPhoto()->hide();
            bar->btnRecord()->show();
            emit PreviewModeChanged(2);
            m_deviceManager->StartPreview(index);
        } else {
            bar->btnVideo()->setChecked(true);
        }
    } else if (bar->btnPhoto()->isChecked()) {
        m_deviceManager->RestartPreview(index);
    } else {
        bar->btnPhoto()->setChecked(true);
    }

    bar->frame111()->setEnabled(true);

    if (m_host) {
        m_host->SetModal(kModalEnds);
        // Read, then OR, so the host's other options survive: 5 becomes 13, and 13 stays 13. If
        // GetOptions writes nothing, the zero leaves just this page's bit.
        qint32 options = 0;
        m_host->GetOptions(&options);
        m_host->SetOptions(options | kPageOptionBit);
    }
    UpdatePanCursor(false);
}

void CQvxCameraMainPage::RunFirstRunQuestion()
{
    if (CameraConfValue(cameraconf::SupportGPS) == 0) return;
    // Starts as true, so the question is still asked if GetFirstRun leaves the variable untouched.
    bool firstRun = true;
    m_settings.GetFirstRun(&firstRun);
    if (!firstRun) return;
    if (!m_firstPopup) m_firstPopup = new CFirstPopup(this, this);
    // Modal to the page without a nested event loop, so the page may go away while it asks.
    m_firstPopup->open();
}

// Returns 1 when the preview runs and 0 when it fails; the preview call alone decides, not
// OpenDevice. Without a device manager it also returns 1, so ReopenDevice does not schedule a
// pointless retry. A missing toolbar counts as video mode.
int CQvxCameraMainPage::OpenDeviceAndPreview(QWidget* window, int deviceIndex)
{
    if (!m_deviceManager) return 1;
    m_deviceManager->OpenDevice(HandleOf(window), deviceIndex, m_actualSize ? 0 : 1);
    LayoutVideoArea(true);
    const bool photoMode = m_toolbar && m_toolbar->form()->btnPhoto()->isChecked();
    const bool previewing =
        photoMode ? m_deviceManager->RestartPreview(deviceIndex) : m_deviceManager->StartPreview(deviceIndex);
    if (m_callbacks.stillImage) m_deviceManager->SetStillImageCallback(deviceIndex, m_callbacks.stillImage);
    return previewing ? 1 : 0;
}

void CQvxCameraMainPage::RefreshDevice()
{
    OpenDeviceAndPreview(CurrentVideoFrame(), CurrentDeviceIndex());
}

// A failure gets exactly one more attempt, two seconds later. That attempt goes through
// RefreshDevice, which drops the result, so a camera that stays away does not cause an endless
// chain of retries. Passing this to singleShot cancels the attempt if the page is destroyed first.
void CQvxCameraMainPage::ReopenDevice()
{
    if (OpenDeviceAndPreview(CurrentVideoFrame(), CurrentDeviceIndex())) return;
    qCDebug(lcCamera) << "Init Device Fail";
    QTimer::singleShot(kRetryOpenMs, this, &CQvxCameraMainPage::RefreshDevice);
}

// The counter is cleared and both timers are stopped before CaptureFrameEnd, so no further tick
// can arrive for a countdown that is over.
void CQvxCameraMainPage::EndCountdown()
{
    m_countdown = 0;
    m_burstCountdownTimer->stop();
    m_selfTimer->stop();
    CaptureFrameEnd();
}

// Unchecking the record button runs StopRecording synchronously, and that must happen before
// CloseDevice because it still asks the device for its state and file name. StopRecording sets
// m_recordingKeptAfterLoss, so the flag is cleared first and read last. The later check of the
// button matters when there is no device manager.
void CQvxCameraMainPage::DeviceLostEvent()
{
    qCDebug(lcCamera) << "the camera is gone";
    QPushButton* record = m_toolbar ? m_toolbar->form()->btnRecord() : nullptr;
    m_recordingKeptAfterLoss = false;
    if (m_deviceManager) {
        if (record) record->setChecked(false);
        m_deviceManager->CloseDevice(CurrentDeviceIndex());
        m_deviceManager->EnumDevices(1);
    }
    if (CountdownRunning())
        EndCountdown();
    else if (record && record->isChecked())
        record->setChecked(false);
    // The recording was kept and handed to the library; the user learns why it stopped.
    if (std::exchange(m_recordingKeptAfterLoss, false)) ShowCaptureMessage(pagetext::Text(pagetext::kCameraGoneRecordingKept));
}

// Countdown and recording end on every system, but the camera is closed only on Windows 7 or
// later. Resumed applies the same test, so closing and reopening stay paired.
void CQvxCameraMainPage::AboutToSleep()
{
    if (CountdownRunning()) EndCountdown();
    QPushButton* record = m_toolbar ? m_toolbar->form()->btnRecord() : nullptr;
    if (record) record->setChecked(false);
    if (!m_deviceManager || !IsWindows7OrLater()) return;
    m_selfTimer->stop();
    m_burstCountdownTimer->stop();
    m_deviceManager->CloseDevice(CurrentDeviceIndex());
}

// Override cursors stack in Qt, so each one set needs one restore. m_resuming lets repeated
// wake-up notices through only once until FinishResume has restored the cursor and cleared the
// flag.
void CQvxCameraMainPage::Resumed()
{
    if (!m_deviceManager || !IsWindows7OrLater() || m_resuming) return;
    // The camera needs a moment after the machine wakes up; the GUI thread goes on meanwhile.
    m_resuming = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QTimer::singleShot(kResumeSettleMs, this, &CQvxCameraMainPage::FinishResume);
}

void CQvxCameraMainPage::FinishResume()
{
    if (CountdownRunning()) EndCountdown();
    // Left alone while btnRecordToggled is at work, since unchecking the button would start a
    // second toggle inside the first.
    if (m_toolbar && !m_recordToggleBusy) m_toolbar->form()->btnRecord()->setChecked(false);
    for (GreenTips* badge : {m_videoBadge, m_fullScreenVideoBadge}) {
        if (!badge) continue;
        badge->form()->label()->setText(QString::number(m_videoCount));
        badge->repaint();
    }
    repaint();
    for (QWidget* child : std::initializer_list<QWidget*>{m_toolbar, m_goHome, m_modeBar, m_rollButtons})
        if (child) child->repaint();
    // Posted rather than called, so the camera is reopened from the event loop after this method
    // has restored the cursor and cleared m_resuming. Qt's event queue takes ownership of the
    // event.
    QCoreApplication::postEvent(this, new QEvent(pagemessage::Type(pagemessage::kReopen)));
    QGuiApplication::restoreOverrideCursor();
    m_resuming = false;
}

// m_relayouting stops a display change raised during RelayoutChildren from starting another
// relayout. The delayed refresh lies outside the guard, so every call schedules its own: three
// changes in a row give three refreshes.
void CQvxCameraMainPage::DisplayChanged()
{
    if (!m_relayouting) {
        m_relayouting = true;
        RelayoutChildren();
        m_relayouting = false;
    }
    QTimer::singleShot(kDisplaySettleMs, this, &CQvxCameraMainPage::RefreshWindow);
}

void CQvxCameraMainPage::KeepWindowOnMonitor()
{
    // Inside the host's window the host decides; a maximized window is the window manager's.
    if (m_pluginMode || !isWindow() || !isVisible()) return;
    const Qt::WindowStates state = windowState();
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    QRect monitor;
    const CMonitorCtrl monitors;
    // Stays empty if the monitor cannot be queried, so AdjustWindowPosition is told that nothing
    // is known instead of getting a null rectangle as the monitor.
    const std::optional<QRect> known =
        monitors.GetMonitorRect(monitors.MonitorFromWindow(this, kMonitorDefaultToNearest), &monitor, kMonitorWhole)
            ? std::optional<QRect>(monitor)
            : std::nullopt;
    const QRect adjusted = AdjustWindowPosition({geometry(), false, false}, false, false, minimumSize(), known);
    if (adjusted != geometry()) setGeometry(adjusted);
}
