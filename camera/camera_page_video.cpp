// The page's video flow: the record button, the file and its limits, the time shown while recording,
// the scheduled end, and the hand-over of each finished file to the library.
#include "camera/camera_main_page.h"

#include "camera/camera_log.h"
#include "camera/detail_popups.h"
#include "camera/device_setting_dlg.h"
#include "camera/full_screen_wnd.h"
#include "camera/message_box.h"
#include "camera/mode_bar.h"
#include "camera/page_texts.h"
#include "camera/record_button_sheets.h"
#include "camera/titlebar_widget.h"
#include "camera/toolbar_widget.h"
#include "capture/camera_conf.h"
#include "capture/device_manager.h"
#include "shell/common/suite_folders.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdlib>

using namespace pagetext;

namespace {

constexpr int kTickMs = 500;
constexpr std::uint64_t kMegabyte = 1048576;
constexpr std::uint64_t kGigabyte = 1073741824;
constexpr std::uint64_t kKilobyte = 1024;
// RecordQualityText adds a quality from 0 to 2 to kQualityHigh, so the three text ids must stay
// consecutive.
constexpr int kRecordQualities = 3;

// The record button's blink: the first flag lets every other tick through, the second picks the look.
bool g_blinkTick = true;
bool g_blinkPushedLook = true;

QString ClockText(const camera::ClockParts& parts)
{
    return Text(kClock).arg(parts.hours, parts.minutes, parts.seconds);
}

bool FeedsLibrary()
{
    return CameraConfValue(cameraconf::WebcamModuleExtract) == 0;
}

}  // namespace

// Starting and stopping both pass through the button's checked state: the other methods only check
// or uncheck it, and the work happens here. FinishResume leaves the button alone while
// m_recordToggleBusy is set.
void CQvxCameraMainPage::btnRecordToggled(bool checked)
{
    m_recordToggleBusy = true;
    QPushButton* record = toolbar()->form()->btnRecord();
    record->setToolTip(Text(checked ? kStopRecordingTip : kStartRecordingTip));
    // The details popup is built anew on each toggle, before StartRecording, which uses the
    // pointer without testing it.
    delete m_recordDetails;
    m_recordDetails = new CRecordDetailCat(record, this);
    if (m_deviceManager) {
        if (m_modeBar) m_modeBar->SetRecording(checked);
        if (checked)
            StartRecording();
        else
            StopRecording();
    }
    m_recordToggleBusy = false;
}

void CQvxCameraMainPage::btnRecordClicked(bool checked)
{
    toolbar()->form()->btnRecord()->setChecked(checked);
}

// Unchecking a button that is already unchecked emits nothing, so a late call after a manual stop
// has no effect.
void CQvxCameraMainPage::AutoStopRecord()
{
    toolbar()->form()->btnRecord()->setChecked(false);
}

// Called from inside StartRecording, where unchecking the button re-enters btnRecordToggled and
// runs StopRecording. m_recordingStarted is still false at that point, so no file is counted or
// imported. The caller must return straight afterwards.
void CQvxCameraMainPage::RefuseRecording(int messageId)
{
    toolbar()->form()->btnRecord()->setChecked(false);
    ShowCaptureMessage(Text(Id(messageId)));
}

void CQvxCameraMainPage::StartRecording()
{
    const QString folder = GetMyVideosFolder();
    if (folder.isEmpty()) return RefuseRecording(kNoVideosFolder);
    const int index = CurrentDeviceIndex();
    const QString extension = camera::RecordExtension(m_deviceManager->GetRecordType());
    // A rollover starts the next file at once: it never takes the finished file's name.
    QDateTime time = QDateTime::currentDateTime();
    // Each pass moves the time on by one millisecond until the name is neither on disk nor the
    // previous m_recordPath. The comparison with m_recordPath holds even if that file is already
    // gone from the folder.
    QString path = camera::CaptureFilePath(folder, time, extension);
    while (path == m_recordPath || QFileInfo::exists(path)) path = camera::CaptureFilePath(folder, time = time.addMSecs(1), extension);
    m_recordPath = path;
    // On refusal CheckRecordSpace has already unchecked the button and told the user, so returning
    // is all that is left to do.
    if (!CheckRecordSpace(m_recordPath, true)) return;
    // Asked once per file and kept, so ShowRecordTime need not query the volume on every tick.
    m_recordVolumeIsNtfs = m_facts->TakesFilesOfAnySize(m_recordPath);
    // The UTF-16 string is a temporary that lives until the end of this condition, so the pointer
    // is good only during the call.
    if (!m_deviceManager->StartRecord(index, m_recordPath.toStdU16String().c_str())) {
        qCWarning(lcCamera) << "recording did not start:" << m_recordPath;
        return RefuseRecording(kRecordingNotStarted);
    }
    qCDebug(lcCamera) << "recording into" << m_recordPath;
    // Set only after a successful start. StopRecording compares it with IsRecording to recognise a
    // recording that ended by itself, and then takes the length from m_recordClock.
    m_recordingStarted = true;
    m_recordClock.start();

    if (m_videoRecord) {
        // The frame from the previous recording is kept until here and released with std::free, so
        // GrabFrame's buffer must come from malloc. A failed grab resets the pointer to null,
        // which keeps the next free harmless.
        std::free(m_videoRecord->firstFrame);
        m_videoRecord->firstFrame = nullptr;
        m_videoRecord->firstFrameBytes = 0;
        if (!m_deviceManager->GrabFrame(index, &m_videoRecord->firstFrame, &m_videoRecord->firstFrameBytes))
            m_videoRecord->firstFrame = nullptr;
    }
    std::int64_t schedule = 0;
    m_settings.GetScheduleRecordTime(&schedule);
    // The schedule is in seconds and the timer takes an int of milliseconds: 90 gives 90000, while
    // 3000000 would exceed INT_MAX and is cut to 2147483647, about 24.8 days. Zero or less means
    // no scheduled end.
    if (schedule > 0) m_autoStopTimer->start(int(std::min<std::int64_t>(schedule * 1000, INT_MAX)));
    SetRecordControlsDisabled(true);

    QSize size;
    if (m_deviceManager->GetCaptureSize(index, size, true)) {
        if (m_videoRecord) {
            const QSize aspect = camera::ReducedAspect(size);
            m_videoRecord->width = size.width();
            m_videoRecord->height = size.height();
            m_videoRecord->aspectX = aspect.width();
            m_videoRecord->aspectY = aspect.height();
        }
        QString line = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
        float rate = 0;
        if (m_deviceManager->GetFrameRate(index, &rate))
            line += QLatin1Char('\n') + QString::number(double(rate)) + Text(kFramesPerSecond);
        m_recordDetails->SetTexts(RecordQualityText(), line, QString(), QString());
    }
    if (!IsFullScreen()) m_recordDetails->show();
    m_recordTimer->start(kTickMs);
    if (m_fullScreen) m_fullScreen->SetCaptionVisible(true);
}

// Handles three cases: a running recording, one the camera's loss has ended, and a start that was
// refused. The last has neither a running device nor m_recordingStarted, so it only resets timers,
// captions and controls.
void CQvxCameraMainPage::StopRecording()
{
    m_autoStopTimer->stop();
    const int index = CurrentDeviceIndex();
    const bool recording = m_deviceManager->IsRecording(index);
    // A camera that went away has ended the recording itself; what it wrote is a complete file.
    const bool endedByLoss = !recording && m_recordingStarted;
    m_recordingStarted = false;
    // Name and duration are read before StopRecord, while the device still has the recording open.
    // An empty name falls back to the path chosen in StartRecording.
    QString file = m_deviceManager->GetRecordFileName(index);
    if (file.isEmpty()) file = m_recordPath;
    if (recording) {
        std::uint32_t start = 0;
        std::uint32_t now = 0;
        if (m_videoRecord && m_deviceManager->GetRecordTime(index, &start, &now))
            m_videoRecord->durationMs = std::int32_t(now - start);
        m_deviceManager->StopRecord(index);
    } else if (endedByLoss && m_videoRecord) {
        m_videoRecord->durationMs = std::int32_t(std::min<qint64>(m_recordClock.elapsed(), INT_MAX));
    }
    if (recording || (endedByLoss && QFileInfo(file).isFile())) {
        qCDebug(lcCamera) << (endedByLoss ? "recorded until the camera went away:" : "recorded") << file;
        if (FeedsLibrary()) {
            m_videoImport->Stop();
            m_videoImport->Start(file, m_videoRecord ? *m_videoRecord : camera::VideoRecord{});
        }
        CountNewCapture(true);
        // Tells DeviceLostEvent whether to explain the stop to the user; a normal stop leaves it
        // false.
        m_recordingKeptAfterLoss = endedByLoss;
    }
    m_recordTimer->stop();
    ShowRecordTime();
    if (m_recordDetails) m_recordDetails->hide();
    if (m_fullScreen) m_fullScreen->SetCaptionVisible(false);
    SetRecordControlsDisabled(false);
}

void CQvxCameraMainPage::ShowRecordTime()
{
    if (!m_deviceManager) return;
    const int index = CurrentDeviceIndex();
    std::uint32_t start = 0;
    std::uint32_t now = 0;
    if (!m_deviceManager->IsRecording(index) || !m_deviceManager->GetRecordTime(index, &start, &now)) return;
    // Space is checked again in the last second of each minute, at 59, 119, 179 and so on. With a
    // 500 ms tick that second can be seen twice, which merely repeats the check.
    const std::uint32_t seconds = m_facts->RecordedSeconds(start, now);
    const QString timeText = ClockText(camera::ElapsedClock(seconds));
    if (m_fullScreen) m_fullScreen->SetCaptionTexts(timeText, QString());
    BlinkRecordButton(true);
    if (m_recordDetails) m_recordDetails->SetTexts(QString(), QString(), timeText, QString());
    // Too little space stops the recording; nothing more is checked then.
    if (seconds % 60 == 59 && !CheckRecordSpace(m_recordPath, true)) return;
    const camera::RecordLimits limits{m_fatSizeLimitMb, m_mp4TimeLimitHours};
    // On a volume that takes files of any size the length is not measured, and 0.0 is passed along
    // with a false size-limit flag.
    const double fileMb = m_recordVolumeIsNtfs ? 0.0 : m_facts->FileSizeMb(m_recordPath);
    if (!camera::RecordingRollsOver(seconds, !m_recordVolumeIsNtfs, fileMb, m_deviceManager->GetRecordType(), limits))
        return;
    // The running file is finished and handed over; a new one with a new name starts.
    qCDebug(lcCamera) << "the recording goes on in a new file after" << seconds << "s";
    // The two toggles run StopRecording and then StartRecording in full, so the file is imported
    // and counted like one stopped by hand. The details popup is replaced as well, so no pointer
    // to it may be held across these lines.
    QPushButton* record = toolbar()->form()->btnRecord();
    record->setChecked(false);
    record->setChecked(true);
}

// With enforce set, it stops the recording when space is short and otherwise updates the remaining
// time on the popup and caption. Without it, nothing is stopped and only an open settings dialog
// is updated. False is returned only after the recording was refused or ended.
bool CQvxCameraMainPage::CheckRecordSpace(const QString& path, bool enforce)
{
    const std::uint64_t free = m_facts->FreeBytes(path);
    // Reaching the limit exactly is already too little: with a limit of 100 MB, 104857600 free
    // bytes stop the recording and one byte more lets it go on. The button is unchecked before the
    // modal box, so the file is not growing while the message waits.
    if (enforce && free <= std::uint64_t(m_freeSpaceLimitMb) * kMegabyte) {
        qCDebug(lcCamera) << "too little free space to record:" << free << "bytes";
        toolbar()->form()->btnRecord()->setChecked(false);
        CMessageBox box(this, m_host.get());
        box.setMessage(CMessageBox::kOk, Text(kMessageTitle), Text(kLowSpace).arg(m_freeSpaceLimitMb));
        box.doModal();
        return false;
    }
    const std::int64_t seconds =
        m_deviceManager ? m_deviceManager->GetRecordBitRate(CurrentDeviceIndex(), std::int64_t(free)) : 0;
    // Without a usable estimate nothing is displayed, but recording may go on.
    if (seconds <= 0) return true;
    QString remaining = ClockText(camera::RemainingClock(std::uint64_t(seconds)));
    if (!enforce && m_settingsDialog) {
        QString freeText;
        // Integer division rounds down, so 1610612736 bytes are shown as 1 gigabyte, not 1.5.
        if (free >= kGigabyte)
            freeText = Text(kFreeGigabytes).arg(free / kGigabyte);
        else if (free >= kMegabyte)
            freeText = Text(kFreeMegabytes).arg(free / kMegabyte);
        else
            freeText = Text(kFreeKilobytes).arg(free / kKilobyte);
        m_settingsDialog->SetStorageInfo(freeText, Text(kRecordTimeLeft) + remaining);
    }
    if (enforce) {
        remaining.prepend(QLatin1Char('/'));
        if (m_recordDetails) m_recordDetails->SetTexts(QString(), QString(), QString(), remaining);
        if (m_fullScreen) m_fullScreen->SetCaptionTexts(QString(), remaining);
    }
    return true;
}

QString CQvxCameraMainPage::RecordQualityText() const
{
    std::uint32_t quality = 0;
    m_settings.GetRecordQuality(&quality);
    return quality < kRecordQualities ? Text(Id(kQualityHigh + int(quality))) : QString();
}

// The record button is left out of the list, since it must stay usable to stop the recording.
void CQvxCameraMainPage::SetRecordControlsDisabled(bool disabled)
{
    QList<QPushButton*> buttons;
    if (m_toolbar) {
        IToolbar* bar = m_toolbar->form();
        buttons << bar->btnTakeAPhoto() << bar->btnSetting() << bar->btnPhoto() << bar->btnVideo();
    }
    if (m_titlebar) buttons << m_titlebar->form()->btnGotoPhoto() << m_titlebar->form()->btnGotoVideo();
    if (m_rollButtons) buttons << m_rollButtons->form()->btnGotoPhoto() << m_rollButtons->form()->btnGotoVideo();
    for (QPushButton* button : buttons) button->setDisabled(disabled);
    BlinkRecordButton(disabled);
}

void CQvxCameraMainPage::BlinkRecordButton(bool recording)
{
    if (!m_toolbar) return;
    QPushButton* record = m_toolbar->form()->btnRecord();
    if (!recording) {
        record->setStyleSheet(RecordButtonNormalSheet());
        if (m_modeBar) m_modeBar->SetRecordBlink(true);
        return;
    }
    // Only every second call changes the look. From the initial values, the first call shows the
    // pushed look, the second nothing new, the third the other look; at 500 ms per tick that is
    // one change a second. The flags are not reset when a recording ends, so the next one carries
    // on from where they stood.
    g_blinkTick = !g_blinkTick;
    if (g_blinkTick) return;
    record->setStyleSheet(RecordButtonRecordingSheet(g_blinkPushedLook));
    if (m_modeBar) m_modeBar->SetRecordBlink(g_blinkPushedLook);
    g_blinkPushedLook = !g_blinkPushedLook;
}

void CQvxCameraMainPage::VideoHintTimer()
{
    HintTick(true);
}
