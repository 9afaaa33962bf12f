// The engine object of one camera (with its microphone): it opens the device, runs its stream for
// the preview, writes recordings, takes photos and reports when the device goes away. Created,
// driven and deleted on the GUI thread.
#pragma once

#include "platform/shutterbox/api/shutterbox_api.h"
#include "platform/shutterbox/device_catalog.h"
#include "platform/shutterbox/engine_object.h"
#include "platform/shutterbox/preview_renderer.h"
#include "platform/shutterbox/view_transform.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>

namespace shutterbox {

class CaptureSession;
class DeviceMonitor;
class Recorder;
class SoundCapture;

class CaptureDevice final : public QObject, public EngineObject {
    Q_OBJECT
public:
    CaptureDevice();
    ~CaptureDevice() override;

    std::int32_t command(std::uint32_t id, std::uintptr_t p1, std::uintptr_t p2, std::uintptr_t p3) override;

signals:
    // Raised on the capture thread; reaches reportLoss() on the GUI thread through a connection
    // made with the device, so nothing of the hand-over is made or freed on the capture thread.
    void cameraLost();

private:
    std::int32_t open(std::uintptr_t videoRecord, std::uintptr_t audioRecord);
    void close();
    std::int32_t setVideoWindow(std::uintptr_t window);
    std::int32_t setVideoWindowRect(std::uintptr_t origin, std::uintptr_t width, std::uintptr_t height);
    std::int32_t startGraph(bool writeRecordFile);
    std::int32_t stopGraph();
    std::int32_t grabFrame(std::uintptr_t dibSlot, std::uintptr_t lengthSlot);
    std::int32_t setRecording(std::uintptr_t on, std::uintptr_t path);
    std::int32_t recordTimes(std::uintptr_t startSlot, std::uintptr_t nowSlot);
    std::int32_t setFrameSize(std::uintptr_t width, std::uintptr_t height);
    std::int32_t formatSize(std::uintptr_t index, std::uintptr_t sizeSlot);
    std::int32_t setPanRect(std::uintptr_t rect);
    std::int32_t getPanRect(std::uintptr_t rect);
    std::int32_t setOptionFlags(std::uintptr_t flags);
    std::int32_t requestStill(std::uintptr_t width, std::uintptr_t height);
    std::int32_t handleNotification(std::uintptr_t lParam, std::uintptr_t callback);
    std::int32_t showPropertyPage(std::uintptr_t parent);

    bool isOpen() const { return m_source != nullptr; }
    bool isWriting() const { return m_recorder != nullptr; }
    bool runStream();
    void streamSizeChanged();
    bool startWriting(const QString& path);
    void stopWriting();
    void reportLoss();
    void postNotification(std::int32_t event);

    // The device.
    std::unique_ptr<FrameSource> m_source;
    std::unique_ptr<CaptureSession> m_session;
    std::unique_ptr<DeviceMonitor> m_monitor;
    CameraIdentity m_camera;
    MicrophoneIdentity m_microphone;
    bool m_lost = false;

    // The stream and the view.
    FrameSize m_requestedSize;
    float m_requestedRate = 0;
    FrameSize m_streamSize;
    double m_streamRate = 0;
    ViewSettings m_view;
    bool m_panAllowed = true;
    std::uint32_t m_optionFlags = 0;
    PreviewRenderer m_preview;

    // Recording.
    std::int32_t m_recordType = kRecordMp4;
    QString m_recordFile;
    std::int64_t m_bitRate = 0;
    std::int32_t m_volume = kVolumeNormal;
    std::shared_ptr<Recorder> m_recorder;
    std::unique_ptr<SoundCapture> m_sound;

    // Photos and notifications.
    StillImageCallback m_stillCallback = nullptr;
    std::uint32_t m_notifyMessage = 0;
    std::map<std::uintptr_t, std::int32_t> m_pendingEvents;
};

}  // namespace shutterbox
