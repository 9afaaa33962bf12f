// The page's construction and destruction, the layout of the video area and the child windows, and
// showing and hiding.
#include "camera/camera_main_page.h"

#include "camera/app_message_filter.h"
#include "camera/camera_log.h"
#include "camera/detail_popups.h"
#include "camera/device_setting_dlg.h"
#include "camera/first_popup.h"
#include "camera/full_screen_wnd.h"
#include "camera/keep_awake.h"
#include "camera/mode_bar.h"
#include "camera/photo_vertical_scaler.h"
#include "camera/power_events.h"
#include "camera/screen_mask.h"
#include "camera/shutter_hold.h"
#include "camera/titlebar_widget.h"
#include "camera/toolbar_widget.h"
#include "camera/transition_panel.h"
#include "capture/camera_conf.h"
#include "capture/device_manager.h"
#include "platform/suitehost/suite_host_app.h"
#include "shell/common/system_helpers.h"

#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

const QLatin1String kCaptureVideo("/CaptureVideo");
constexpr int kReportedPageKind = 7;
// A camera switches its format, takes one frame and switches back for a still image; one that has not
// sent it after this long will not.
constexpr int kStillImageWaitMs = 5000;

// The page owns the timer as its QObject parent. It is returned stopped and without an interval.
QTimer* MakeTimer(QObject* page, bool singleShot)
{
    auto* timer = new QTimer(page);
    timer->setSingleShot(singleShot);
    return timer;
}

}  // namespace

// Builds the page without opening a camera: m_deviceManager is not created here, so the handlers
// below test it before use. The form has to be built before anything that reaches into m_form, and
// the title bar before the toolbar.
CQvxCameraMainPage::CQvxCameraMainPage(int hostValue, QWidget* parent, Qt::WindowFlags flags, QString commandText)
    : QWidget(parent, flags), m_hostValue(hostValue)
{
    setObjectName(QStringLiteral("CQvxCameraMainPage"));
    m_photoImport = camera::CreatePhotoLibraryImport();
    m_videoImport = camera::CreateVideoLibraryImport();
    m_facts = std::make_unique<camera::CaptureFacts>();

    m_selfTimer = MakeTimer(this, false);
    m_recordTimer = MakeTimer(this, false);
    m_autoStopTimer = MakeTimer(this, true);
    m_burstShotTimer = MakeTimer(this, true);
    m_burstCountdownTimer = MakeTimer(this, false);
    connect(m_selfTimer, &QTimer::timeout, this, &CQvxCameraMainPage::ShowSnapTime);
    connect(m_recordTimer, &QTimer::timeout, this, &CQvxCameraMainPage::ShowRecordTime);
    connect(m_autoStopTimer, &QTimer::timeout, this, &CQvxCameraMainPage::AutoStopRecord);
    connect(m_burstShotTimer, &QTimer::timeout, this, &CQvxCameraMainPage::BurstShootTimer);
    connect(m_burstCountdownTimer, &QTimer::timeout, this, &CQvxCameraMainPage::BurstCountDownTimer);
    m_photoHintTimer = MakeTimer(this, false);
    m_videoHintTimer = MakeTimer(this, false);
    connect(m_photoHintTimer, &QTimer::timeout, this, &CQvxCameraMainPage::PhotoHintTimer);
    connect(m_videoHintTimer, &QTimer::timeout, this, &CQvxCameraMainPage::VideoHintTimer);
    m_stillTimeout = MakeTimer(this, true);
    m_stillTimeout->setInterval(kStillImageWaitMs);
    connect(m_stillTimeout, &QTimer::timeout, this, &CQvxCameraMainPage::StillImageTimedOut);

    // The engine's callbacks and notifications reach this page, and only while it lives.
    m_callbacks = pagecallbacks::Acquire(this);
    if (m_callbacks.slot < 0) qCWarning(lcCamera) << "too many camera pages: this one gets no still images";
    AppMessageFilter::AddPage(this);

    m_form.build(&IUIFactory::createWebCamWidgetClass, this);
    FitWindowToDesktop(this);
    m_titlebar = new TitlebarWidget(this);

    // This first call of toolbar() creates the bar, which takes its top from the title bar made
    // just above.
    IToolbar* bar = toolbar()->form();
    connect(bar->btnTakeAPhoto(), &QPushButton::clicked, this, &CQvxCameraMainPage::btnTakeAPhotoClicked);
    camera::StartBurstWhenHeld(bar->btnTakeAPhoto(), this);
    // toggled also fires when code changes the state, so the setChecked(false) in hideEvent
    // reaches btnRecordToggled. clicked, used for the photo button, does not react to setChecked.
    connect(bar->btnRecord(), &QPushButton::toggled, this, &CQvxCameraMainPage::btnRecordToggled);
    connect(bar->btnSetting(), &QPushButton::clicked, this, &CQvxCameraMainPage::btnSettingClicked);
    connect(bar->btn_Zoom(), &QPushButton::clicked, this, &CQvxCameraMainPage::btnZoomClicked);
    connect(bar->btnPhoto(), &QPushButton::toggled, this, &CQvxCameraMainPage::btnPhotoToggled);
    connect(bar->btnVideo(), &QPushButton::toggled, this, &CQvxCameraMainPage::btnVideoToggled);
    connect(bar->btnOriginal(), &QPushButton::toggled, this, &CQvxCameraMainPage::btnOriginalSizeToggled);
    connect(m_titlebar->form()->btnGotoPhoto(), &QPushButton::clicked, this, &CQvxCameraMainPage::btnGotoPhotoClicked);
    connect(m_titlebar->form()->btnGotoVideo(), &QPushButton::clicked, this, &CQvxCameraMainPage::btnGotoVideoClicked);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &CQvxCameraMainPage::OnEscClicked);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &CQvxCameraMainPage::ShowHelp);

    bar->btnPhoto()->installEventFilter(this);
    bar->btnVideo()->installEventFilter(this);
    m_form->videoframe()->installEventFilter(this);

    m_freeSpaceLimitMb = CameraConfValue(cameraconf::LimitFreeSpace);
    m_fatSizeLimitMb = CameraConfValue(cameraconf::FATStopSize);
    m_mp4TimeLimitHours = CameraConfValue(cameraconf::MP4FileTime);

    m_homeStyle = m_form->homeFrame()->styleSheet();
    // The actual-size choice outlives the page: it is read here and written back by hideEvent.
    m_settings.GetActureSize(&m_actualSize);

    if (commandText.contains(kCaptureVideo))
        bar->btnTakeAPhoto()->hide();
    else
        bar->btnRecord()->hide();
    bar->frame111()->setEnabled(false);  // the modes wait for the deferred start

    if (CameraConfValue(cameraconf::WebcamModuleExtract) == 0) m_videoRecord = std::make_unique<camera::VideoRecord>();

    m_zoomSlider = new PhotoVerticalScaler(this);
    connect(m_zoomSlider, &PhotoVerticalScaler::valueChanged, this, &CQvxCameraMainPage::sltScalerValueChange);
    connect(this, &CQvxCameraMainPage::PanValueChange, this, &CQvxCameraMainPage::sltPanValueChange);

    // Qt sends the state change at once, so changeEvent already runs inside this constructor, and
    // the title bar and toolbar made above take the new state.
    setWindowState(windowState() | Qt::WindowMaximized | Qt::WindowActive);

    const auto watchScreen = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &CQvxCameraMainPage::DisplayChanged);
    };
    for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
    // A screen plugged in later is watched like those present at the start; otherwise its geometry
    // changes would go unnoticed. Passing this as context ends the connection with the page.
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* screen) {
        watchScreen(screen);
        DisplayChanged();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &CQvxCameraMainPage::DisplayChanged);

    m_powerEvents = std::make_unique<PowerEventWatcher>();
    connect(m_powerEvents.get(), &PowerEventWatcher::aboutToSleep, this, &CQvxCameraMainPage::AboutToSleep);
    connect(m_powerEvents.get(), &PowerEventWatcher::resumed, this, &CQvxCameraMainPage::Resumed);
    qCDebug(lcCamera) << "page created: host value" << hostValue << "command" << commandText;
}

// Takes the page apart in a fixed order. Outside events are cut off first, then the burst's photos
// are handed over and the imports stopped. The device manager goes before the full-screen window
// and the form, because it has been given the handle of a video frame in one of them.
CQvxCameraMainPage::~CQvxCameraMainPage()
{
    // From here on no still image, engine event or notification reaches the page.
    pagecallbacks::Release(m_callbacks.slot);
    AppMessageFilter::RemovePage(this);
    m_powerEvents.reset();
    // Still set when the page is deleted while it shows. Once the base destructor runs, this
    // class's hideEvent can no longer be called, so the balancing call has to be made here.
    if (m_keepingDisplayOn) EndKeepDisplayOn();
    if (m_resuming) QGuiApplication::restoreOverrideCursor();  // the wake-up wait ends with the page

    // Uses the member because toolbar() would create a bar just to delete it.
    if (m_toolbar) {
        m_toolbar->form()->btnPhoto()->removeEventFilter(this);
        m_toolbar->form()->btnVideo()->removeEventFilter(this);
    }
    // Otherwise events of the frame could still reach eventFilter while the full-screen window and
    // device manager it reads are being destroyed.
    m_form->videoframe()->removeEventFilter(this);
    ImportBurstTaken();  // a page deleted while it shows still hands over the burst's photos
    if (CameraConfValue(cameraconf::WebcamModuleExtract) == 0) {
        m_photoImport->Stop();
        m_videoImport->Stop();
    }
    // The page frees this buffer itself, and must do so before m_videoRecord, which holds the
    // pointer, is reset below. A null pointer is fine for std::free.
    if (m_videoRecord) std::free(m_videoRecord->firstFrame);
    m_screenMask.reset();
    m_videoRecord.reset();
    delete m_transition;
    m_deviceManager.reset();
    delete m_modeBar;
    delete m_recordDetails;
    delete m_snapDetails;
    delete m_settingsDialog;
    delete m_firstPopup;
    delete m_fullScreenPhotoBadge;
    delete m_fullScreenVideoBadge;
    delete m_rollButtons;
    delete m_fullScreen;
    delete m_photoBadge;
    delete m_videoBadge;
    delete m_toolbar;
    delete m_titlebar;
    delete m_goHome;
    delete m_zoomSlider;
    m_host.reset();
    qCDebug(lcCamera) << "page deleted";
}

// Only stores the text. Whether the photo or the record button is hidden was settled by the
// constructor's own argument.
void CQvxCameraMainPage::setCommandLine(QString commandText)
{
    m_commandText = std::move(commandText);
}

void CQvxCameraMainPage::setPluginMode(bool pluginMode)
{
    m_pluginMode = pluginMode;
}

void CQvxCameraMainPage::setHomeBackground(QString) {}

// Takes ownership and destroys the previous imports. Neither may be null: the destructor calls
// Stop() on both without a test when WebcamModuleExtract is 0.
void CQvxCameraMainPage::setLibraryImports(std::unique_ptr<camera::PhotoLibraryImport> photos,
                                           std::unique_ptr<camera::VideoLibraryImport> videos)
{
    m_photoImport = std::move(photos);
    m_videoImport = std::move(videos);
}

void CQvxCameraMainPage::setCaptureFacts(std::unique_ptr<camera::CaptureFacts> facts)
{
    m_facts = std::move(facts);
}

// Replaces the 5000 ms set by the constructor. If the timer is already running, Qt restarts it
// with the new length.
void CQvxCameraMainPage::setStillImageWait(int milliseconds)
{
    m_stillTimeout->setInterval(milliseconds);
}

// Creates the bar on first use. QRect::bottom() is the last row inside the rectangle, so a title
// bar at y 0 with height 32 gives a top of 31.
CToolbarWidget* CQvxCameraMainPage::toolbar()
{
    if (!m_toolbar) {
        const int top = m_titlebar ? m_titlebar->geometry().bottom() : 0;
        m_toolbar = new CToolbarWidget(m_form->frame_bottom(), this, top);
    }
    return m_toolbar;
}

// Without a device manager the answer is 0, which does not mean that a camera exists; callers that
// need one test m_deviceManager themselves.
int CQvxCameraMainPage::CurrentDeviceIndex() const
{
    return m_deviceManager ? m_deviceManager->GetCurrentDeviceIndex() : 0;
}

bool CQvxCameraMainPage::IsFullScreen() const
{
    return m_fullScreen && m_fullScreen->isVisible();
}

// The frame changes with full screen, so callers ask again each time instead of keeping the
// pointer.
QWidget* CQvxCameraMainPage::CurrentVideoFrame() const
{
    return IsFullScreen() ? m_fullScreen->GetVideoFrame() : m_form->videoframe();
}

QWidget* CQvxCameraMainPage::TopLevelWindow() const
{
    return window();
}

// Windows that do not exist yet are skipped, but m_form is used without a test and must be built
// before this runs.
void CQvxCameraMainPage::RelayoutChildren()
{
    LayoutVideoArea(false);
    if (m_titlebar) m_titlebar->Reposition();
    if (m_toolbar) m_toolbar->Reposition();
    if (m_goHome) m_goHome->Reposition();
    if (m_fullScreen) m_fullScreen->Relayout();
    if (m_modeBar) m_modeBar->Reposition();
    if (m_rollButtons) m_rollButtons->Reposition();
    for (GreenTips* badge : {m_fullScreenPhotoBadge, m_fullScreenVideoBadge, m_photoBadge, m_videoBadge})
        if (badge) badge->Reposition();
    if (m_recordDetails) m_recordDetails->Reposition();
    if (m_snapDetails) m_snapDetails->Reposition();
}

void CQvxCameraMainPage::RefreshWindow()
{
    RelayoutChildren();
}

void CQvxCameraMainPage::RefreshVideoWindow() {}

// With actual size off, the margins are zero and the video fills the area. With it on, the margins
// centre the capture size: a 1920x1000 area and a 1280x720 capture give 320 at each side and 140
// above and below. A capture 2592 wide would give -336, which is raised to 0. Without a device
// manager the old margins stay.
void CQvxCameraMainPage::LayoutVideoArea(bool onlyIfChanged)
{
    QLayout* layout = m_form->frame_bottom()->layout();
    if (!m_actualSize) {
        layout->setContentsMargins(0, 0, 0, 0);
        if (m_fullScreen) m_fullScreen->SetVideoSize(QSize(0, 0));
        return;
    }
    if (!m_deviceManager) return;
    const int index = CurrentDeviceIndex();
    QSize capture;
    m_deviceManager->GetCaptureSize(index, capture, true);
    const QSize frame = m_form->frame_bottom()->size();
    const int horizontal = std::max((frame.width() - capture.width()) / 2, 0);
    const int vertical = std::max((frame.height() - capture.height()) / 2, 0);
    if (m_fullScreen) m_fullScreen->SetVideoSize(capture);
    const QMargins margins(horizontal, vertical, horizontal, vertical);
    // Unchanged margins cause no resize, so eventFilter would not pass on the frame's handle; it
    // is handed over directly here.
    if (onlyIfChanged && layout->contentsMargins() == margins) {
        m_deviceManager->SetVideoWindow(index, HandleOf(CurrentVideoFrame()));
        return;
    }
    layout->setContentsMargins(margins);
}

// Keeps the engine's output matched to the frame: on a resize of the current video frame, the
// window handle goes to the device manager first and the rectangle after it. Other events,
// including those of the two mode buttons, get no handling here and go on to the base class.
bool CQvxCameraMainPage::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* frame = CurrentVideoFrame();
    if (event->type() == QEvent::Resize && watched == frame && m_deviceManager) {
        const int index = CurrentDeviceIndex();
        m_deviceManager->SetVideoWindow(index, HandleOf(frame));
        // A frame without area is not reported, so the manager is not handed an empty rectangle.
        if (!frame->rect().isEmpty()) m_deviceManager->SetVideoWindowRect(index, frame->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void CQvxCameraMainPage::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    if (m_titlebar) m_titlebar->onWindowStateChanged(windowState());
    if (m_toolbar) {
        m_toolbar->UpdateForWindowState(windowState());
        m_toolbar->Reposition();
    }
    if (m_goHome) m_goHome->Reposition();
}

void CQvxCameraMainPage::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    // Runs before the relayout so that the children are placed by the geometry it leaves behind.
    KeepWindowOnMonitor();
    RelayoutChildren();
}

void CQvxCameraMainPage::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    KeepWindowOnMonitor();
    RelayoutChildren();
}

void CQvxCameraMainPage::paintEvent(QPaintEvent*) {}

void CQvxCameraMainPage::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored; the steps below belong to a show made by the program.
    if (e->spontaneous()) return;
    if (m_titlebar) m_titlebar->show();
    // The flag pairs each begin with one end, made by hideEvent or by the destructor.
    if (!m_keepingDisplayOn) {
        BeginKeepDisplayOn();
        m_keepingDisplayOn = true;
    }
}

void CQvxCameraMainPage::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // A hide by the window system, such as minimising, stops here, so it does not close the camera
    // or end a recording.
    if (e->spontaneous()) return;
    m_photoCount = 0;
    m_videoCount = 0;
    // A burst or a countdown ends with the page: the burst's photos so far go to the library.
    ImportBurstTaken();
    if (CountdownRunning()) EndCountdown();
    // Unchecking a checked button runs btnRecordToggled at once, while the device is still open;
    // CloseDevice must stay below this line. An unchecked button emits nothing.
    if (m_toolbar) m_toolbar->form()->btnRecord()->setChecked(false);
    // Of these, showEvent itself brings back only the title bar.
    for (QWidget* child : std::initializer_list<QWidget*>{m_photoBadge, m_videoBadge, m_fullScreen, m_recordDetails,
                                                          m_snapDetails, m_toolbar, m_titlebar, m_goHome})
        if (child) child->hide();
    // Closes the device but keeps the manager object.
    if (m_deviceManager) m_deviceManager->CloseDevice(CurrentDeviceIndex());
    if (m_host) m_host->ReportPageHidden(m_hostValue, kReportedPageKind);
    if (m_keepingDisplayOn) {
        EndKeepDisplayOn();
        m_keepingDisplayOn = false;
    }
    const std::int32_t actualSize = m_actualSize ? 1 : 0;
    m_settings.SetActureSize(&actualSize);
}

// Builds a new mask on each call; the assignment destroys the previous one.
void CQvxCameraMainPage::ShowScreenMask()
{
    m_screenMask = std::make_unique<ScreenMaskDlg>(this);
    m_screenMask->show();
}

// The hidden mask stays allocated until the next ShowScreenMask or the destructor.
void CQvxCameraMainPage::HideScreenMask()
{
    if (m_screenMask) m_screenMask->hide();
}
