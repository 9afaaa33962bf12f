// A camera's stream while it runs: a capture thread reads frames from the camera, cuts out what the
// zoom shows, and hands the picture to the preview, to the recording in progress and to whoever
// asks for the current frame. Photos are taken on that thread too: the stream stops, switches to the
// camera's largest size for one frame and comes back.
#pragma once

#include "platform/shutterbox/frame_source.h"
#include "platform/shutterbox/temporal_denoise.h"
#include "platform/shutterbox/text_overlay.h"
#include "platform/shutterbox/view_transform.h"

#include <QImage>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace shutterbox {

class Recorder;

class CaptureSession {
public:
    struct Callbacks {
        std::function<void(const QImage&)> preview;  // every frame, on the capture thread
        std::function<void()> lost;                  // the camera went away, on the capture thread
    };
    // Receives a photo (Format_BGR888) on the capture thread.
    using StillSink = std::function<void(const QImage&)>;

    CaptureSession(FrameSource& source, Callbacks callbacks);
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // Starts the stream at the camera's size and rate nearest to those given; false when the
    // camera does not start. Calling it while running restarts the stream.
    bool start(FrameSize size, double rate);
    void stop();
    bool isRunning() const { return m_running; }

    // Any thread.
    void setView(const ViewSettings& view);
    ViewSettings view() const;
    void setDenoise(bool on, int strength);
    TextOverlay& overlay() { return m_overlay; }
    void setRecorder(std::shared_ptr<Recorder> recorder);
    std::shared_ptr<Recorder> recorder() const;
    // The newest frame as the zoom shows it; null before the first frame.
    QImage currentView() const;
    // Asks for one photo at the camera's size nearest to `size`, or at its largest size when `size`
    // is empty (at the stream's size while recording); false when the stream does not run.
    bool requestStill(StillSink sink, FrameSize size = {});

private:
    void run();
    void handleFrame(Frame& frame);
    // False when the stream did not come back after the photo.
    bool takeStill(const StillSink& sink, FrameSize size);
    void reportLoss();
    bool readFrame(Frame& frame, int timeoutMs);
    bool restartAt(FrameSize size, double rate);

    FrameSource& m_source;
    const Callbacks m_callbacks;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequested{false};

    mutable std::mutex m_mutex;  // guards everything below
    ViewSettings m_view;
    std::shared_ptr<Recorder> m_recorder;
    QImage m_currentView;
    StillSink m_stillSink;
    FrameSize m_stillSize;
    TemporalDenoise m_denoise;
    TextOverlay m_overlay;
};

}  // namespace shutterbox
