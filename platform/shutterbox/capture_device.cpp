/*
 * Turns the engine's numbered commands into operations on one camera and answers with Windows
 * result codes. Opening creates the frame source and the session that reads it; the start commands
 * run the stream, and a recording can begin only on a running stream. Requested size, rate, volume
 * and file are kept as members, so they can be set before the step that uses them. A loss arrives
 * from the capture thread or the device monitor, ends recording and stream in reportLoss, and
 * leaves as a posted event that the program hands back through command().
 */
#include "platform/shutterbox/capture_device.h"

#include "platform/shutterbox/api/shutterbox_message_event.h"
#include "platform/shutterbox/camera_controls_dialog.h"
#include "platform/shutterbox/capture_session.h"
#include "platform/shutterbox/device_monitor.h"
#include "platform/shutterbox/log.h"
#include "platform/shutterbox/record_profiles.h"
#include "platform/shutterbox/recorder.h"
#include "platform/shutterbox/sound_capture.h"
#include "platform/win/dib_image.h"
#include "platform/win/types.h"
#include "platform/win/utf16.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace shutterbox {
namespace {

// Shared by the devices so that no two of them give out the same id: handleNotification tells by
// the id alone whether an event is its own. Counting starts at 1.
std::atomic<std::uintptr_t> g_lastEventId{0};

// A window handle names a live widget, or nothing.
QWidget* liveWidget(std::uintptr_t handle)
{
    if (!handle || !qApp) return nullptr;
    auto* candidate = reinterpret_cast<QWidget*>(handle);
    // The handle is only compared as an address and not dereferenced, so one whose widget is gone
    // gives nullptr instead of a crash.
    return QApplication::allWidgets().contains(candidate) ? candidate : nullptr;
}

// The result starts again at 0 after 2^32 ms, about 49.7 days: 4,294,967,296,000 microseconds give
// 0.
std::uint32_t milliseconds(std::int64_t microseconds)
{
    return static_cast<std::uint32_t>(microseconds / 1000);  // a 32-bit millisecond clock wraps
}

// With these types startGraph itself begins the file; with others the file name waits for
// kSetRecording.
bool isRecordGraphType(std::int32_t type)
{
    return type == kRecordPerRecordingGraph || type == kRecordContinuous;
}

}  // namespace

CaptureDevice::CaptureDevice()
{
    // Queued because reportLoss stops the session, which joins the capture thread; called directly
    // from that thread, it would wait for itself.
    connect(this, &CaptureDevice::cameraLost, this, &CaptureDevice::reportLoss, Qt::QueuedConnection);
}

CaptureDevice::~CaptureDevice()
{
    close();
}

// For most commands the parameters are addresses of values, and one that cannot be read gives
// E_POINTER. The window handle, the record file's text and the photo callback are passed directly
// in p1.
std::int32_t CaptureDevice::command(std::uint32_t id, std::uintptr_t p1, std::uintptr_t p2, std::uintptr_t p3)
{
    std::int32_t i32 = 0;
    switch (id) {
    case cmd::kInitDevice:
    case cmd::kSetOpenOption:
    case cmd::kSetAudioInput:
    case cmd::kSetRenderer:
        return win::S_OK;  // nothing of ours depends on them
    case cmd::kSetNotifyMessage:
        if (!ReadParam(p1, m_notifyMessage)) return win::E_POINTER;
        return win::S_OK;
    case cmd::kOpenDevice:
        return open(p1, p2);
    case cmd::kSetVideoWindow:
        return setVideoWindow(p1);
    case cmd::kSetVideoWindowRect:
        return setVideoWindowRect(p1, p2, p3);
    case cmd::kSetRecordVolume:
        if (!ReadParam(p1, m_volume)) return win::E_POINTER;
        // A running recording changes at once; the stored value is what startWriting gives to the
        // next recorder.
        if (m_recorder) m_recorder->setVolume(m_volume);
        return win::S_OK;
    case cmd::kStartPreviewGraph:
        return startGraph(false);
    case cmd::kStartRecordGraph:
        return startGraph(true);
    case cmd::kStopPreviewGraph:
    case cmd::kStopRecordGraph:
        return stopGraph();
    case cmd::kGrabFrame:
        return grabFrame(p1, p2);
    case cmd::kSetRecordFile:
        if (!p1) return win::E_POINTER;
        m_recordFile = win::FromUtf16(reinterpret_cast<const char16_t*>(p1));
        return win::S_OK;
    case cmd::kSetRecordContainer:
        if (!ReadParam(p1, m_recordType)) return win::E_POINTER;
        return win::S_OK;
    case cmd::kSetRecording:
        return setRecording(p1, p2);
    case cmd::kRecordTimes:
        return recordTimes(p1, p2);
    case cmd::kGraphReusable:
        return WriteParam(p1, std::int32_t(0)) ? win::S_OK : win::E_POINTER;  // a stream is always started anew
    case cmd::kGraphRunning:
        return WriteParam(p1, std::int32_t(m_session && m_session->isRunning())) ? win::S_OK : win::E_POINTER;
    case cmd::kHandleNotification:
        return handleNotification(p1, p3);
    case cmd::kSetOptionFlags:
        return setOptionFlags(p1);
    case cmd::kGetOptionFlags:
        return WriteParam(p1, m_optionFlags) ? win::S_OK : win::E_POINTER;
    case cmd::kVideoSize:
        // The size is written even when no device is open; then only the result tells the caller
        // so.
        if (!WriteParam(p1, std::int32_t(m_streamSize.width)) || !WriteParam(p2, std::int32_t(m_streamSize.height)))
            return win::E_POINTER;
        return isOpen() ? win::S_OK : win::E_FAIL;
    case cmd::kSetFrameRate:
        if (!ReadParam(p1, m_requestedRate)) return win::E_POINTER;
        // Written as a negated range test so that NaN, for which both comparisons are false, also
        // becomes 0.
        if (!(m_requestedRate >= 0 && m_requestedRate <= 240)) m_requestedRate = 0;  // 0: the camera's own rate
        return win::S_OK;
    case cmd::kGetFrameRate: {
        // A requested rate goes before the camera's: after a request for 30, 30 is reported even
        // if the stream runs at 25.
        const double rate = m_requestedRate > 0 ? m_requestedRate : m_streamRate;
        return WriteParam(p1, float(rate)) ? win::S_OK : win::E_POINTER;
    }
    case cmd::kSetFrameSize:
        return setFrameSize(p1, p2);
    case cmd::kSetBitRates: {
        std::uint32_t bitRate = 0;
        if (!ReadParam(p2, bitRate)) return win::E_POINTER;
        m_bitRate = bitRate;
        return win::S_OK;
    }
    case cmd::kShowPropertyPage:
        return showPropertyPage(p1);
    case cmd::kFormatCount:
        return WriteParam(p1, std::int32_t(m_source ? m_source->sizes().size() : 0)) ? win::S_OK : win::E_POINTER;
    case cmd::kFormatSize:
        return formatSize(p1, p2);
    case cmd::kSetStillImageCallback:
        m_stillCallback = reinterpret_cast<StillImageCallback>(p1);
        return win::S_OK;
    case cmd::kRequestStillImage:
        return requestStill(p1, p2);
    case cmd::kSetPreviewQuality:
        if (!ReadParam(p1, i32)) return win::E_POINTER;
        m_preview.setMirrored(i32 != 0);  // the flip setting: the preview shows a mirror image
        return win::S_OK;
    case cmd::kSetPanRect:
        return setPanRect(p1);
    case cmd::kGetPanRect:
        return getPanRect(p1);
    case cmd::kSetTextOverlay: {
        std::uintptr_t bitmap = 0;
        if (!ReadParam(p1, i32) || !ReadParam(p2, bitmap)) return win::E_POINTER;
        if (!m_session) return win::E_FAIL;
        // Switching off and passing a null bitmap mean the same: the overlay is removed.
        if (!i32 || !bitmap) {
            m_session->overlay().clear();
            return win::S_OK;
        }
        return m_session->overlay().set(reinterpret_cast<const void*>(bitmap)) ? win::S_OK : win::E_INVALIDARG;
    }
    case cmd::kSetDenoise: {
        std::int32_t strength = 0;
        if (!ReadParam(p1, i32) || !ReadParam(p2, strength)) return win::E_POINTER;
        if (m_session) m_session->setDenoise(i32 != 0, strength);
        return m_session ? win::S_OK : win::E_FAIL;
    }
    default:
        // Tuner, DV and teletext commands, and those no webcam needs.
        return win::E_NOTIMPL;
    }
}

std::int32_t CaptureDevice::open(std::uintptr_t videoRecord, std::uintptr_t audioRecord)
{
    // Comes before the parameters are checked, so a failed open also leaves the previous camera
    // closed.
    close();
    VideoDeviceInfo video;
    if (!ReadParam(videoRecord, video)) return win::E_POINTER;
    m_camera = ReadCameraIdentity(video);
    m_source = OpenCamera(m_camera);
    if (!m_source) {
        qCDebug(lcShutterbox) << "cannot open" << m_camera.node;
        return win::E_FAIL;
    }
    AudioDeviceInfo audio;
    if (video.audioMode == kAudioOwnSource)
        m_microphone = OwnMicrophone(m_camera);
    else if (ReadParam(audioRecord, audio))
        m_microphone = ReadMicrophoneIdentity(audio);

    CaptureSession::Callbacks callbacks;
    // Both callbacks run on the capture thread. They may hold `this` because close() destroys the
    // session, and with it joins that thread, before the device's members go.
    callbacks.preview = [this](const QImage& image) { m_preview.present(image); };
    callbacks.lost = [this] { emit cameraLost(); };
    m_session = std::make_unique<CaptureSession>(*m_source, std::move(callbacks));
    // Taken before the first start, so that size queries and setFrameSize have a stream size to
    // work with while nothing runs yet.
    m_streamSize = m_source->currentSize();
    m_streamRate = m_source->currentRate();
    streamSizeChanged();
    if (m_camera.backend == CameraBackend::V4l2) {
        m_monitor = std::make_unique<DeviceMonitor>();
        connect(m_monitor.get(), &DeviceMonitor::removed, this, [this](const QString& node) {
            // The monitor names the node that went away, which may belong to another camera.
            if (node == m_camera.node) reportLoss();
        });
    }
    qCDebug(lcShutterbox) << "opened" << m_camera.node << "with microphone" << m_microphone.source;
    return win::S_OK;
}

// The order matters: the recording is fed by the session, and the session holds a reference to the
// source, which its thread reads. Each must be gone before what it depends on. Clearing m_lost
// lets a camera opened later stream again.
void CaptureDevice::close()
{
    stopWriting();
    m_session.reset();
    m_monitor.reset();
    m_source.reset();
    m_lost = false;
}

std::int32_t CaptureDevice::setVideoWindow(std::uintptr_t window)
{
    QWidget* widget = liveWidget(window);
    // A zero handle takes the preview off its window; a handle that names no live widget is
    // refused and the former window stays.
    if (window && !widget) return win::E_INVALIDARG;
    m_preview.setWindow(widget);
    return win::S_OK;
}

std::int32_t CaptureDevice::setVideoWindowRect(std::uintptr_t origin, std::uintptr_t width, std::uintptr_t height)
{
    struct {
        std::int32_t left, top;
    } corner{};
    std::int32_t w = 0, h = 0;
    // The corner is read as one pair of integers from a single address, while width and height
    // have an address each.
    if (!ReadParam(origin, corner) || !ReadParam(width, w) || !ReadParam(height, h)) return win::E_POINTER;
    if (w < 0 || h < 0) return win::E_INVALIDARG;
    m_preview.setPlacement(QRect(corner.left, corner.top, w, h));
    return win::S_OK;
}

// Can be called repeatedly: a running stream is left as it is. After a loss it refuses until the
// device is opened again.
bool CaptureDevice::runStream()
{
    if (!m_session || m_lost) return false;
    if (m_session->isRunning()) return true;
    const FrameSize wanted = m_requestedSize.isEmpty() ? m_streamSize : m_requestedSize;
    if (!m_session->start(wanted, m_requestedRate)) return false;
    m_streamRate = m_source->currentRate();  // read before the capture thread may switch sizes for a photo
    // The camera may settle on another size than the one asked for. If 1000 x 700 was wanted and
    // it runs at 1280 x 720, m_streamSize becomes 1280 x 720 and the zoom is dropped.
    if (!(m_source->currentSize() == m_streamSize)) {
        m_streamSize = m_source->currentSize();
        streamSizeChanged();
    }
    return true;
}

void CaptureDevice::streamSizeChanged()
{
    m_view = {};  // a new size shows the whole picture until the zoom is set again
    if (m_session) m_session->setView(m_view);
}

std::int32_t CaptureDevice::startGraph(bool writeRecordFile)
{
    if (!runStream()) return win::E_FAIL;
    if (writeRecordFile && isRecordGraphType(m_recordType) && !m_recordFile.isEmpty() && !isWriting()) {
        // Taking the name out of the member uses it up, so a later start does not write over the
        // finished file.
        const QString path = std::exchange(m_recordFile, QString());
        if (!startWriting(path)) return win::E_FAIL;
    }
    return win::S_OK;
}

std::int32_t CaptureDevice::stopGraph()
{
    // The recording is finished while the session still exists and before its stream ends.
    stopWriting();
    if (m_session) m_session->stop();
    return win::S_OK;
}

std::int32_t CaptureDevice::grabFrame(std::uintptr_t dibSlot, std::uintptr_t lengthSlot)
{
    if (!dibSlot) return win::E_POINTER;
    // This is the last picture given to the preview, already cropped and with the overlay, so no
    // new frame has to be awaited. It is null until the first frame.
    const QImage current = m_session ? m_session->currentView() : QImage();
    if (current.isNull()) return win::E_FAIL;
    const QByteArray dib = win::ImageToPackedDib(current, 24);
    // The block comes from malloc and passes to the caller, who has to free it.
    void* block = std::malloc(std::size_t(dib.size()));
    if (!block) return win::E_OUTOFMEMORY;
    std::memcpy(block, dib.constData(), std::size_t(dib.size()));
    WriteParam(dibSlot, block);
    WriteParam(lengthSlot, std::uint32_t(dib.size()));
    return win::S_OK;
}

std::int32_t CaptureDevice::setRecording(std::uintptr_t onAddress, std::uintptr_t pathAddress)
{
    std::int32_t on = 0;
    if (!ReadParam(onAddress, on)) return win::E_POINTER;
    if (!on) {
        stopWriting();
        return win::S_OK;
    }
    const QString path = pathAddress ? win::FromUtf16(reinterpret_cast<const char16_t*>(pathAddress)) : QString();
    if (isWriting()) {
        // Switching on again without a path, or with the path being written, leaves the recording
        // untouched instead of starting the file over.
        if (path.isEmpty() || path == m_recorder->path()) return win::S_OK;
        stopWriting();  // on to the next file without stopping the stream
    }
    // A path given here goes before the stored one. The stored one serves once: a second start
    // without a path gives E_INVALIDARG unless a new one was set.
    const QString target = path.isEmpty() ? std::exchange(m_recordFile, QString()) : path;
    if (target.isEmpty()) return win::E_INVALIDARG;
    if (!m_session || !m_session->isRunning()) return win::E_FAIL;
    return startWriting(target) ? win::S_OK : win::E_FAIL;
}

std::int32_t CaptureDevice::recordTimes(std::uintptr_t startSlot, std::uintptr_t nowSlot)
{
    if (!startSlot || !nowSlot) return win::E_POINTER;
    if (!isWriting()) return win::E_FAIL;
    // A start at 12,000,000 microseconds is written as 12000.
    WriteParam(startSlot, milliseconds(m_recorder->startUs()));
    WriteParam(nowSlot, milliseconds(MonotonicMicroseconds()));
    return win::S_OK;
}

std::int32_t CaptureDevice::setFrameSize(std::uintptr_t width, std::uintptr_t height)
{
    std::int32_t w = 0, h = 0;
    if (!ReadParam(width, w) || !ReadParam(height, h)) return win::E_POINTER;
    if (w <= 0 || h <= 0) return win::E_INVALIDARG;
    // Remembered even without a camera, since runStream asks for this size at the next start.
    m_requestedSize = {w, h};
    if (!m_source) return win::S_OK;
    // The request is compared as the camera would serve it, so one that leads to the present size
    // does not interrupt the stream.
    const FrameSize size = NearestSize(m_source->sizes(), m_requestedSize);
    if (size == m_streamSize) return win::S_OK;
    if (isWriting()) return win::S_OK;  // a recording keeps its size; the next stream has the new one
    const bool running = m_session->isRunning();
    if (running) m_session->stop();
    m_streamSize = size;
    streamSizeChanged();
    // A stopped stream stays stopped; only one that was running is started again, at the new size.
    return !running || runStream() ? win::S_OK : win::E_FAIL;
}

std::int32_t CaptureDevice::formatSize(std::uintptr_t index, std::uintptr_t sizeSlot)
{
    std::int32_t k = -1;
    if (!ReadParam(index, k) || !sizeSlot) return win::E_POINTER;
    // Valid indexes run from 0 to the number that kFormatCount reports, less one.
    if (!m_source || k < 0 || std::size_t(k) >= m_source->sizes().size()) return win::E_INVALIDARG;
    const FrameSize size = m_source->sizes()[std::size_t(k)];
    const std::int32_t pair[2] = {size.width, size.height};
    WriteParam(sizeSlot, pair);
    return win::S_OK;
}

std::int32_t CaptureDevice::setPanRect(std::uintptr_t address)
{
    PanRect pan{};
    if (!ReadParam(address, pan)) return win::E_POINTER;
    if (!m_panAllowed) return win::E_FAIL;
    if (pan.left > pan.right || pan.top > pan.bottom) return win::E_INVALIDARG;
    // Right and bottom are inclusive, as in QRect: 0 to 639 is 640 wide. The rectangle is clipped
    // to the picture: on 640 x 480, (600, 400) to (700, 500) becomes (600, 400) to (639, 479),
    // which is 40 x 80.
    const QRect rect = QRect(QPoint(pan.left, pan.top), QPoint(pan.right, pan.bottom)) & QRect(0, 0, m_streamSize.width, m_streamSize.height);
    if (rect.isEmpty()) return win::E_INVALIDARG;
    // The stream size is kept as the frame of reference for the rectangle, because the same view
    // is also applied to photos taken at another size.
    m_view = {rect, m_streamSize};
    if (m_session) m_session->setView(m_view);
    return win::S_OK;
}

std::int32_t CaptureDevice::getPanRect(std::uintptr_t address)
{
    const QRect rect = VisibleRect(m_view, m_streamSize);
    // QRect::right() is left + width - 1, the same inclusive edge that setPanRect takes, so the
    // result can be handed back unchanged.
    const PanRect pan{rect.left(), rect.top(), rect.right(), rect.bottom()};
    return WriteParam(address, pan) ? win::S_OK : win::E_POINTER;
}

std::int32_t CaptureDevice::setOptionFlags(std::uintptr_t address)
{
    if (!ReadParam(address, m_optionFlags)) return win::E_POINTER;
    // The mirror setting is shared with kSetPreviewQuality; the later command wins.
    m_preview.setMirrored(m_optionFlags & kOptionFlip);
    m_panAllowed = m_optionFlags & kOptionPanZoom;
    // setPanRect refuses from now on, so a zoom left in place could not be undone by the program.
    if (!m_panAllowed) streamSizeChanged();
    return win::S_OK;
}

std::int32_t CaptureDevice::requestStill(std::uintptr_t width, std::uintptr_t height)
{
    // The photo closure holds this copy, so the capture thread does not read the member while a
    // command replaces it.
    const StillImageCallback callback = m_stillCallback;
    if (!callback || !m_session) return win::E_FAIL;
    // Without a size (or with 0 x 0) the photo has the camera's largest size.
    std::int32_t w = 0, h = 0;
    if (width && height && (!ReadParam(width, w) || !ReadParam(height, h))) return win::E_POINTER;
    const FrameSize size = w > 0 && h > 0 ? FrameSize{w, h} : FrameSize{};
    const bool requested = m_session->requestStill([callback](const QImage& photo) {
        const QByteArray dib = win::ImageToPackedDib(photo, 24);
        // Runs on the capture thread, and the bytes live only for the duration of the call: the
        // program must copy what it wants to keep.
        if (!dib.isEmpty()) callback(reinterpret_cast<const std::uint8_t*>(dib.constData()), std::uint32_t(dib.size()));
    }, size);
    return requested ? win::S_OK : win::E_FAIL;
}

bool CaptureDevice::startWriting(const QString& path)
{
    stopWriting();
    if (!m_session || !m_session->isRunning()) return false;
    // Made here, opened by the sound thread.
    std::unique_ptr<AudioSource> microphone = OpenMicrophone(m_microphone);
    MediaWriterSettings settings;
    settings.path = path;
    settings.profile = &ProfileForFile(path, m_recordType);
    settings.size = m_streamSize;
    settings.frameRate = m_requestedRate > 0 ? m_requestedRate : m_streamRate;
    settings.bitRate = m_bitRate;
    // This only asks for sound. Whether the recorder really has it is checked below, and otherwise
    // the microphone is dropped unused.
    settings.withSound = microphone != nullptr;
    QString error;
    m_recorder = Recorder::Start(settings, &error);
    if (!m_recorder) return false;
    m_recorder->setVolume(m_volume);
    // From here on the capture thread feeds frames to the recorder, so the volume is set first.
    m_session->setRecorder(m_recorder);
    if (microphone && m_recorder->hasSound()) {
        // The sound callback asks the session for its recorder at each chunk, so chunks that come
        // after stopWriting has detached it are dropped. The plain pointer holds because the sound
        // capture is destroyed before the session.
        CaptureSession* session = m_session.get();
        m_sound = std::make_unique<SoundCapture>(std::move(microphone), [session](AudioChunk chunk) {
            if (auto recorder = session->recorder()) recorder->addSound(std::move(chunk));
        });
        m_sound->start();
    }
    qCDebug(lcShutterbox) << "recording" << path << settings.profile->muxer << m_streamSize.width << m_streamSize.height
                          << settings.frameRate << (m_recorder->hasSound() ? "with sound" : "without sound");
    return true;
}

void CaptureDevice::stopWriting()
{
    if (!m_recorder) return;
    // Detaching comes first, so that no further frame or chunk picks up the recorder; then the
    // sound goes, and only then is the file finished. A frame in progress may still hold its own
    // shared pointer, which keeps the recorder alive beyond the reset below.
    if (m_session) m_session->setRecorder(nullptr);
    m_sound.reset();
    const bool complete = m_recorder->finish(MonotonicMicroseconds());
    qCDebug(lcShutterbox) << "recording" << m_recorder->path() << (complete ? "complete" : "written with errors");
    m_recorder.reset();
}

void CaptureDevice::reportLoss()
{
    // The capture thread and the monitor can both report the same loss; the flag lets only the
    // first through, so the program gets one event.
    if (m_lost || !m_session) return;
    m_lost = true;
    stopWriting();  // what was recorded stays a complete file
    m_session->stop();
    postNotification(kEventDeviceLost);
}

void CaptureDevice::postNotification(std::int32_t event)
{
    if (!m_notifyMessage) return;
    const std::uintptr_t id = ++g_lastEventId;
    // Entered before the event is posted, so that the id is known when the program hands it back.
    // Qt owns the posted event.
    m_pendingEvents[id] = event;
    QObject* target = m_preview.window() ? static_cast<QObject*>(m_preview.window()) : QCoreApplication::instance();
    if (target) QCoreApplication::postEvent(target, new ShutterboxMessageEvent(m_notifyMessage, std::uintptr_t(event), id));
}

std::int32_t CaptureDevice::handleNotification(std::uintptr_t lParam, std::uintptr_t callback)
{
    const auto pending = m_pendingEvents.find(lParam);
    if (pending == m_pendingEvents.end()) return win::S_FALSE;  // another device's notification
    const std::int32_t event = pending->second;
    // Removed before the handler runs, because the handler may call into the engine again; the
    // same id then gives S_FALSE and is not handled twice.
    m_pendingEvents.erase(pending);
    if (auto handler = reinterpret_cast<EngineEventCallback>(callback)) handler(event, 0, 0, 0, 0);
    return win::S_OK;
}

std::int32_t CaptureDevice::showPropertyPage(std::uintptr_t parentAddress)
{
    std::uintptr_t parentHandle = 0;
    if (!ReadParam(parentAddress, parentHandle)) return win::E_POINTER;
    if (!isOpen()) return win::E_FAIL;
    // The driver's page keeps the desktop's own look: it stands over the given window without being
    // its child, so that it takes none of that window's style (a dark window's light text on the
    // page's light ground would be unreadable).
    CameraControlsDialog dialog(m_camera, nullptr);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (QWidget* owner = liveWidget(parentHandle)) {
        QWidget* ownerWindow = owner->window();
        dialog.adjustSize();
        // Puts centre on centre: with the window's centre at (960, 540), a 400 x 300 dialog has
        // its own at (199, 149) and moves to (761, 391). adjustSize must come first to give the
        // final size.
        dialog.move(ownerWindow->geometry().center() - dialog.rect().center());
        // Forces the native window into being; before that windowHandle() is null.
        dialog.winId();
        dialog.windowHandle()->setTransientParent(ownerWindow->windowHandle());
    }
    // Runs an event loop of its own until the page is closed, so posted events and further
    // commands can arrive meanwhile.
    dialog.exec();
    return win::S_OK;
}

}  // namespace shutterbox
