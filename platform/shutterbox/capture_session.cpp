/*
 * Runs one camera on a thread of its own. Each turn serves a waiting photo request, then reads a
 * frame and passes it through denoising, crop and overlay to the preview and the recorder. View,
 * recorder, photo request and last picture are shared under m_mutex and copied out, so that slow
 * work happens outside the lock. start() and stop() touch the source only while no capture thread
 * exists.
 */
#include "platform/shutterbox/capture_session.h"

#include "platform/shutterbox/log.h"
#include "platform/shutterbox/recorder.h"

namespace shutterbox {
namespace {

constexpr int kReadTimeoutMs = 100;      // how soon the thread notices that it should stop
constexpr int kStillTimeoutMs = 3000;    // a camera that needs longer for a photo has failed
constexpr int kFailuresBeforeLoss = 20;  // reads that fail in a row before the camera counts as gone

}  // namespace

CaptureSession::CaptureSession(FrameSource& source, Callbacks callbacks)
    : m_source(source)
    , m_callbacks(std::move(callbacks))
{
}

CaptureSession::~CaptureSession()
{
    stop();
}

bool CaptureSession::start(FrameSize size, double rate)
{
    // Joins an earlier thread, even one that ended by itself after a loss; assigning to a joinable
    // std::thread would end the program.
    stop();
    if (!m_source.configure(size, rate) || !m_source.start()) {
        qCDebug(lcShutterbox) << "the camera did not start at" << size.width << "x" << size.height;
        return false;
    }
    m_stopRequested = false;
    // Set before the thread exists, so that an early loss, which clears it, is not overwritten.
    m_running = true;
    m_thread = std::thread(&CaptureSession::run, this);
    return true;
}

void CaptureSession::stop()
{
    m_stopRequested = true;
    // The source may be in use by a read, so it is stopped only after the join. This must not be
    // called on the capture thread.
    if (m_thread.joinable()) m_thread.join();
    m_source.stop();
    m_running = false;
    std::lock_guard lock(m_mutex);
    // A photo not yet begun is dropped and does not turn up in the next stream.
    m_stillSink = nullptr;
}

void CaptureSession::setView(const ViewSettings& view)
{
    std::lock_guard lock(m_mutex);
    m_view = view;
}

ViewSettings CaptureSession::view() const
{
    std::lock_guard lock(m_mutex);
    return m_view;
}

void CaptureSession::setDenoise(bool on, int strength)
{
    m_denoise.configure(on, strength);
}

void CaptureSession::setRecorder(std::shared_ptr<Recorder> recorder)
{
    std::lock_guard lock(m_mutex);
    m_recorder = std::move(recorder);
}

std::shared_ptr<Recorder> CaptureSession::recorder() const
{
    std::lock_guard lock(m_mutex);
    return m_recorder;
}

QImage CaptureSession::currentView() const
{
    std::lock_guard lock(m_mutex);
    return m_currentView;
}

bool CaptureSession::requestStill(StillSink sink, FrameSize size)
{
    if (!m_running || !sink) return false;
    std::lock_guard lock(m_mutex);
    // There is one slot: a request made before the thread took the last one replaces it. True
    // means accepted; the sink is called later, on the capture thread.
    m_stillSink = std::move(sink);
    m_stillSize = size;
    return true;
}

void CaptureSession::run()
{
    int failures = 0;
    while (!m_stopRequested) {
        StillSink still;
        FrameSize stillSize;
        {
            std::lock_guard lock(m_mutex);
            // The swap empties the slot, so a request is served once.
            still.swap(m_stillSink);
            stillSize = m_stillSize;
        }
        if (still && !takeStill(still, stillSize)) {
            reportLoss();
            return;
        }

        Frame frame;
        switch (m_source.read(frame, kReadTimeoutMs)) {
        case ReadStatus::Frame:
            failures = 0;
            handleFrame(frame);
            break;
        case ReadStatus::Timeout:
            break;
        case ReadStatus::Failed:
            // Only a frame resets the count, a timeout does not: 19 failures, a timeout and one
            // more failure count as a loss.
            if (++failures < kFailuresBeforeLoss) break;
            [[fallthrough]];
        case ReadStatus::Lost:
            reportLoss();
            return;
        }
    }
}

void CaptureSession::reportLoss()
{
    qCDebug(lcShutterbox) << "the camera is gone";
    m_running = false;
    if (m_callbacks.lost) m_callbacks.lost();
}

void CaptureSession::handleFrame(Frame& frame)
{
    m_denoise.apply(frame.image);
    std::shared_ptr<Recorder> recorder;
    // The overlay is drawn after the crop, so zooming neither enlarges it nor cuts it off.
    Frame shown{CropToView(frame.image, view()), frame.timestampUs};
    m_overlay.apply(shown.image);
    {
        std::lock_guard lock(m_mutex);
        m_currentView = shown.image;
        recorder = m_recorder;
    }
    if (m_callbacks.preview) m_callbacks.preview(shown.image);
    if (recorder) recorder->addFrame(shown);
}

bool CaptureSession::readFrame(Frame& frame, int timeoutMs)
{
    // The wait is cut into short reads so that a stop request is noticed between them: 3000 ms are
    // at most 30 reads of 100 ms.
    for (int waited = 0; waited < timeoutMs && !m_stopRequested; waited += kReadTimeoutMs) {
        const ReadStatus status = m_source.read(frame, kReadTimeoutMs);
        if (status == ReadStatus::Frame) return true;
        if (status == ReadStatus::Lost || status == ReadStatus::Failed) return false;
    }
    return false;
}

bool CaptureSession::restartAt(FrameSize size, double rate)
{
    m_source.stop();
    return m_source.configure(size, rate) && m_source.start();
}

bool CaptureSession::takeStill(const StillSink& sink, FrameSize size)
{
    const FrameSize streamSize = m_source.currentSize();
    const double streamRate = m_source.currentRate();
    const FrameSize photoSize = size.isEmpty() ? LargestSize(m_source.sizes()) : NearestSize(m_source.sizes(), size);
    // A recording in progress keeps its stream: the photo is then the stream's own frame.
    const bool switchSize = !recorder() && !(photoSize == streamSize);
    Frame frame;
    bool taken = false;
    // With settleFrames() at 5, six frames are read and the last is the photo.
    if (switchSize && restartAt(photoSize, 0)) {
        // The frames right after a start are dropped while the sensor settles.
        for (int i = 0; i <= m_source.settleFrames(); ++i)
            if (!(taken = readFrame(frame, kStillTimeoutMs))) break;
    }
    // False, which run() treats as a loss, is returned only when the stream cannot be restored; a
    // missing photo alone is no loss.
    if (switchSize && !restartAt(streamSize, streamRate)) return false;
    // Serves photos at the stream's own size, and also stands in when the larger size gave no
    // frame.
    if (!taken) taken = readFrame(frame, kStillTimeoutMs);
    if (taken) {
        QImage photo = CropToView(frame.image, view());
        m_overlay.apply(photo);
        sink(photo);
    } else
        qCDebug(lcShutterbox) << "no photo: the camera gave no frame";
    return true;
}

}  // namespace shutterbox
