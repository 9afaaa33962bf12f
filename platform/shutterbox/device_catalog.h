// The devices the engine offers, as the records of the capture contract: cameras (V4L2 nodes, and
// the synthetic camera when no camera exists or when asked for) and microphones (the sound
// server's sources, and the synthetic camera's tone). A record carries, in the bytes that belong
// to the engine, what the engine needs to open its device again.
#pragma once

#include "platform/shutterbox/api/shutterbox_api.h"
#include "platform/shutterbox/audio_source.h"
#include "platform/shutterbox/frame_source.h"

#include <QString>

#include <memory>
#include <vector>

namespace shutterbox {

enum class CameraBackend : std::uint32_t { None = 0, V4l2 = 1, Synthetic = 2 };
struct CameraIdentity {
    CameraBackend backend = CameraBackend::None;
    QString node;  // "/dev/video0", or the synthetic camera's name
};

enum class MicrophoneBackend : std::uint32_t { None = 0, Pulse = 1, Tone = 2 };
struct MicrophoneIdentity {
    MicrophoneBackend backend = MicrophoneBackend::None;
    QString source;  // the sound server's name of the source
};

struct DeviceCatalog {
    std::vector<VideoDeviceInfo> cameras;
    std::vector<AudioDeviceInfo> microphones;
};

// Looks at the machine's devices now.
DeviceCatalog ReadDeviceCatalog();

CameraIdentity ReadCameraIdentity(const VideoDeviceInfo& record);
MicrophoneIdentity ReadMicrophoneIdentity(const AudioDeviceInfo& record);
// The camera's own microphone: the sound card on the camera's USB device, the tone of the
// synthetic camera; none when there is no such microphone.
MicrophoneIdentity OwnMicrophone(const CameraIdentity& camera);

// Opens the devices; null when that fails.
std::unique_ptr<FrameSource> OpenCamera(const CameraIdentity& camera);
std::unique_ptr<AudioSource> OpenMicrophone(const MicrophoneIdentity& microphone);

}  // namespace shutterbox
