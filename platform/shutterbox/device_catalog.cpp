/*
 * Lists cameras and microphones as fixed-size records and turns such a record back into an open
 * device. Building the list stores a backend number and a node or source name in each record; the
 * Read functions take them out again, and the Open functions choose the class to create by the
 * backend. A camera is matched with its microphone through the USB device both sit on. Nothing is
 * remembered between calls, so each listing asks the system afresh.
 */
#include "platform/shutterbox/device_catalog.h"

#include "platform/shutterbox/log.h"
#include "platform/shutterbox/pulse_microphones.h"
#include "platform/shutterbox/synthetic_camera.h"
#include "platform/shutterbox/synthetic_tone.h"
#include "platform/shutterbox/usb_parent.h"
#include "platform/shutterbox/v4l2_camera.h"
#include "platform/shutterbox/v4l2_nodes.h"
#include "platform/win/utf16.h"

#include <QRegularExpression>

#include <cstring>

namespace shutterbox {
namespace {

// The engine's part of a camera record (its engineData3 bytes): a mark, the backend, the node.
struct CameraIdentityBytes {
    char mark[4];
    std::uint32_t backend;
    char node[256];  // UTF-8, 0-terminated
};
// The struct is copied over engineData3 as a whole, so the sizes must agree: 4 + 4 + 256 = 264
// bytes, with no padding between the fields.
static_assert(sizeof(CameraIdentityBytes) == sizeof(VideoDeviceInfo::engineData3));
constexpr char kMark[4] = {'Q', 'Z', 'S', 'B'};

bool writeCameraIdentity(VideoDeviceInfo& record, CameraBackend backend, const QString& node)
{
    const QByteArray bytes = node.toUtf8();
    CameraIdentityBytes identity{};
    // A node of 255 bytes still fits; one of 256 would leave no room for the ending zero. That
    // zero comes from the cleared struct, since only the text itself is copied below.
    if (bytes.size() >= int(sizeof identity.node)) return false;
    std::memcpy(identity.mark, kMark, sizeof kMark);
    identity.backend = std::uint32_t(backend);
    std::memcpy(identity.node, bytes.constData(), std::size_t(bytes.size()));
    std::memcpy(record.engineData3, &identity, sizeof identity);
    return true;
}

bool makeCamera(VideoDeviceInfo& record, CameraBackend backend, const QString& node, const QString& displayName,
                const QString& secondName, bool ownAudio)
{
    record = {};
    win::CopyToFieldCut(record.displayName, kDeviceNameChars, displayName);
    record.hasOwnAudio = ownAudio ? 1 : 0;
    // The second name and the node identify the device: one that does not fit is left out.
    return win::CopyToField(record.secondName, kDeviceNameChars, secondName) && writeCameraIdentity(record, backend, node);
}

// The source name travels in secondName, where ReadMicrophoneIdentity finds it again. A name that
// does not fit therefore fails the record, while the display name may be cut.
bool makeMicrophone(AudioDeviceInfo& record, MicrophoneBackend backend, const QString& source, const QString& displayName)
{
    record = {};
    win::CopyToFieldCut(record.displayName, kDeviceNameChars, displayName);
    record.engineFields[0] = std::uint32_t(backend);
    return win::CopyToField(record.secondName, kDeviceNameChars, source);
}

QString pulseSourceOnUsbDevice(const std::vector<PulseSource>& sources, const QString& usbDevice)
{
    // Without this check, a camera with no USB parent would match the first source whose own USB
    // parent is empty too.
    if (usbDevice.isEmpty()) return {};
    for (const PulseSource& s : sources)
        if (UsbParentOfDevicePath(s.sysfsPath) == usbDevice) return s.name;
    return {};
}

}  // namespace

DeviceCatalog ReadDeviceCatalog()
{
    DeviceCatalog catalog;
    // One reading of the sources serves both the cameras' own-audio flags and the microphone list
    // below, so the two agree.
    const std::vector<PulseSource> sources = ListPulseSources();
    for (const V4l2Node& node : ListVideoCaptureNodes()) {
        const bool ownAudio = !pulseSourceOnUsbDevice(sources, UsbParentOfNode(node.path)).isEmpty();
        VideoDeviceInfo record;
        if (makeCamera(record, CameraBackend::V4l2, node.path, node.card, SecondName(node), ownAudio))
            catalog.cameras.push_back(record);
    }
    // Asked only after the real cameras are in the list, because the answer depends on whether
    // there are any. The same answer governs the tone below, so the synthetic camera and its
    // microphone appear together or not at all.
    const bool synthetic = SyntheticCamera::offered(!catalog.cameras.empty());
    if (synthetic) {
        VideoDeviceInfo record;
        const QString node = QLatin1String(SyntheticCamera::nodeName());
        makeCamera(record, CameraBackend::Synthetic, node, QLatin1String(SyntheticCamera::displayName()), node, true);
        catalog.cameras.push_back(record);
    }
    for (const PulseSource& s : sources) {
        AudioDeviceInfo record;
        if (makeMicrophone(record, MicrophoneBackend::Pulse, s.name, s.description)) catalog.microphones.push_back(record);
    }
    if (synthetic) {
        AudioDeviceInfo record;
        makeMicrophone(record, MicrophoneBackend::Tone, QLatin1String(SyntheticTone::sourceName()),
                       QLatin1String(SyntheticTone::displayName()));
        catalog.microphones.push_back(record);
    }
    return catalog;
}

CameraIdentity ReadCameraIdentity(const VideoDeviceInfo& record)
{
    CameraIdentityBytes identity;
    std::memcpy(&identity, record.engineData3, sizeof identity);
    // A record that writeCameraIdentity did not fill lacks the mark and yields the None backend,
    // which OpenCamera answers with null.
    if (std::memcmp(identity.mark, kMark, sizeof kMark) != 0) return {};
    // Ends the text inside the array whatever the record holds, so that fromUtf8 cannot read past
    // it.
    identity.node[sizeof identity.node - 1] = 0;
    const auto backend = CameraBackend(identity.backend);
    // The cast accepts any 32-bit number, so everything but the two known backends becomes None
    // here.
    if (backend != CameraBackend::V4l2 && backend != CameraBackend::Synthetic) return {};
    return {backend, QString::fromUtf8(identity.node)};
}

MicrophoneIdentity ReadMicrophoneIdentity(const AudioDeviceInfo& record)
{
    // Microphone records carry no mark: the backend number alone decides, and a zeroed record
    // reads as None.
    const auto backend = MicrophoneBackend(record.engineFields[0]);
    if (backend != MicrophoneBackend::Pulse && backend != MicrophoneBackend::Tone) return {};
    return {backend, win::FromUtf16Field(record.secondName, kDeviceNameChars)};
}

MicrophoneIdentity OwnMicrophone(const CameraIdentity& camera)
{
    if (camera.backend == CameraBackend::Synthetic) return {MicrophoneBackend::Tone, QLatin1String(SyntheticTone::sourceName())};
    if (camera.backend != CameraBackend::V4l2) return {};
    // The sources are listed again, so the answer follows the sound server's present state and may
    // differ from the own-audio flag of an older catalog.
    const QString source = pulseSourceOnUsbDevice(ListPulseSources(), UsbParentOfNode(camera.node));
    if (source.isEmpty()) return {};
    return {MicrophoneBackend::Pulse, source};
}

std::unique_ptr<FrameSource> OpenCamera(const CameraIdentity& camera)
{
    switch (camera.backend) {
    case CameraBackend::V4l2:
        // Only video nodes: the record comes back from the program, and opening is all it may ask.
        if (!QRegularExpression(QStringLiteral("^/dev/video[0-9]+$")).match(camera.node).hasMatch()) return nullptr;
        return V4l2Camera::Open(camera.node);
    case CameraBackend::Synthetic:
        return std::make_unique<SyntheticCamera>();
    case CameraBackend::None:
        break;
    }
    return nullptr;
}

std::unique_ptr<AudioSource> OpenMicrophone(const MicrophoneIdentity& microphone)
{
    switch (microphone.backend) {
    case MicrophoneBackend::Pulse:
        return std::make_unique<PulseMicrophone>(microphone.source);
    case MicrophoneBackend::Tone:
        return std::make_unique<SyntheticTone>();
    case MicrophoneBackend::None:
        break;
    }
    return nullptr;
}

}  // namespace shutterbox
