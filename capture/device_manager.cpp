/*
 * Runs the webcams and microphones that the engine reports, from enumeration through preview and
 * recording to closing. EnumDevices fills the device list, and an index into that list then
 * selects the device to work on; an index out of range yields a null object or record. OpenDevice
 * chooses the sound source, opens the device and configures it. Preview and recording follow
 * GetRecordType: the continuous type writes a file from the preview onwards, the per-recording
 * type starts a separate graph for each recording, and other types switch recording on inside the
 * running graph. Closing ends a recording first and then removes the preview's temporary file.
 */
#include "capture/device_manager.h"

#include "capture/camera_conf.h"
#include "capture/capture_log.h"
#include "capture/classifier.h"
#include "capture/device_info.h"
#include "capture/millisecond_clock.h"
#include "capture/outside_libraries.h"
#include "platform/win/utf16.h"
#include "shell/common/suite_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QWidget>

#include <vector>

using namespace shutterbox;
using capture::classifier::Ask;
using capture::classifier::Question;
using capture::ClassifyDevice;
namespace classifier = capture::classifier;

CDeviceManager::CDeviceManager() : m_list(std::make_unique<CDeviceList>())
{
    m_gpsLibrary = capture::LoadOutsideLibrary(geofix::kLibraryFile);
    m_getGpsInfo = m_gpsLibrary.function<geofix::GetGPSInfoFn>(geofix::kGetGPSInfoSymbol);
}

// The order matters: recordings are finished while their device objects exist, the list then
// closes the devices, and only after that is the file they were writing removed. The library
// closes last, since m_getGpsInfo points into it.
CDeviceManager::~CDeviceManager()
{
    FinishAllRecordings();
    m_list.reset();
    DeleteTemporaryRecordFile();
    m_gpsLibrary.close();
}

// ---- Enumeration --------------------------------------------------------------------------------

int CDeviceManager::EnumDevices(int force)
{
    // A repeated call is free unless forced. A forced one closes every device and drops the list,
    // so object and record pointers obtained earlier must not be used again.
    if (m_enumerated) {
        if (!force) return 1;
        FinishAllRecordings();
        m_list = std::make_unique<CDeviceList>();
        DeleteTemporaryRecordFile();  // the preview that wrote it is closed
    }
    if (!m_list) return 0;

    const CDeviceInfo enumerator;
    enumerator.Send<cmd::kRefreshDevices>(1, 1);

    const int videoCount = enumerator.Send<cmd::kVideoDeviceCount>();
    if (videoCount > 0) {
        std::vector<VideoDeviceInfo> webcams;
        for (int i = 0; i < videoCount; ++i) {
            const VideoDeviceInfo* record = nullptr;
            // The enumerator reports success with a nonzero answer, the reverse of device commands
            // such as the open, where 0 means success.
            if (!enumerator.Send<cmd::kVideoDeviceRecord>(i, &record) || !record) continue;
            // Only webcams enter the list, so its indexes differ from the engine's: with a tuner
            // at 0 and a webcam at 1, the webcam gets list index 0.
            if (ClassifyDevice(record->displayName) == capture::kKindWebcam) webcams.push_back(*record);
        }
        m_list->SetVideoRecords(webcams.data(), static_cast<int>(webcams.size()));
    }

    const int audioCount = enumerator.Send<cmd::kAudioDeviceCount>();
    if (audioCount > 0) {
        // Microphones keep the engine's numbering; a record that cannot be read leaves a zeroed
        // entry in its place.
        std::vector<AudioDeviceInfo> microphones(static_cast<std::size_t>(audioCount), AudioDeviceInfo{});
        for (int i = 0; i < audioCount; ++i) {
            const AudioDeviceInfo* record = nullptr;
            if (enumerator.Send<cmd::kAudioDeviceRecord>(i, &record) && record) microphones[i] = *record;
        }
        m_list->SetAudioRecords(microphones.data(), audioCount);
    }
    m_enumerated = 1;
    return 1;
}

// ---- Devices ------------------------------------------------------------------------------------

CBaseControl* CDeviceManager::Object(int index) const
{
    return m_list ? m_list->GetObject(index) : nullptr;
}

VideoDeviceInfo* CDeviceManager::Record(int index) const
{
    VideoDeviceInfo* record = nullptr;
    if (m_list) m_list->GetVideoRecord(index, &record);
    return record;
}

// The kind is worked out from the display name at each call; an index without a record gives
// kKindNone.
int CDeviceManager::Kind(int index) const
{
    const VideoDeviceInfo* record = Record(index);
    return record ? ClassifyDevice(record->displayName) : capture::kKindNone;
}

int CDeviceManager::GetDeviceKind(int index) const
{
    return Kind(index);
}

int CDeviceManager::GetVideoDeviceCount() const
{
    return m_list ? m_list->GetVideoCount() : 0;
}

// The pointers lead into the list and end with the next forced enumeration. They are appended to
// what the caller's list holds.
int CDeviceManager::GetVideoDeviceNames(QList<VideoDeviceInfo*>& records) const
{
    if (!m_list) return 0;
    for (int i = 0; i < m_list->GetVideoCount(); ++i) records.append(Record(i));
    return 1;
}

int CDeviceManager::GetAudioDeviceNames(QList<AudioDeviceInfo*>& records) const
{
    if (!m_list) return 0;
    for (int i = 0; i < m_list->GetAudioCount(); ++i) {
        AudioDeviceInfo* record = nullptr;
        m_list->GetAudioRecord(i, &record);
        records.append(record);
    }
    return 1;
}

// Falls back to 0 when no name is stored or no device bears it, so 0 does not prove that the
// stored device is present. Letter case is ignored.
int CDeviceManager::GetCurrentDeviceIndex() const
{
    char16_t name[CDeviceConfigInfoMgr::kNameChars] = {};
    if (!m_list || !m_config.GetCurrentDevName(name)) return 0;
    const QString wanted = win::FromUtf16(name);
    for (int i = 0; i < m_list->GetVideoCount(); ++i)
        if (wanted.compare(win::FromUtf16Field(Record(i)->displayName, kDeviceNameChars), Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

// A microphone with more than one input gets kAudioSeparateDevice for any video device. With a
// single input, an analog capture device gets kAudioSeparateForCapture instead.
void CDeviceManager::SetSeparateAudioMode(VideoDeviceInfo& video, const AudioDeviceInfo& audio) const
{
    if (audio.inputCount > 1) video.audioMode = kAudioSeparateDevice;
    else if (Ask(Question::AnalogCapture, video.displayName)) video.audioMode = kAudioSeparateForCapture;
    else video.audioMode = kAudioSeparateDevice;
}

// Settles the sound source before the open, because the mode written into the live record is what
// the engine receives. The tests run in order: whether the device takes audio, mute, the device's
// own source, then the remembered microphone. The caller must start with a null audio pointer,
// since the early returns leave it untouched.
int CDeviceManager::SelectAudioDevice(VideoDeviceInfo& video, AudioDeviceInfo** audio)
{
    if (!Ask(Question::TakesAudio, video.displayName)) return 0;
    bool mute = false;
    m_config.GetRecordMute(&mute);
    if (mute) return 1;
    const int kind = ClassifyDevice(video.displayName);
    if (kind == capture::kKindDigitalTuner || kind == capture::kKindDvCamcorder || kind == capture::kKindHdvCamcorder
        || !m_list)
        return 0;

    // The first microphone becomes the choice, and is remembered by name.
    const auto takeFirstMicrophone = [&] {
        // Without microphones the pointer becomes null: the audio mode and the stored name stay as
        // they are, and only the pin is written.
        m_list->GetAudioRecord(0, audio);
        if (*audio) SetSeparateAudioMode(video, **audio);
        const std::int32_t pin = 0;
        m_config.SetAudioSourcePin(&pin);
        if (*audio) m_config.SetAudioDeviceDisplayName((*audio)->displayName);
    };

    std::int32_t ownSource = 0;
    m_config.GetAudioSourcePin(&ownSource);
    // The stored wish for the device's own sound holds only if the device has any; otherwise the
    // first microphone replaces it and the pin goes back to 0.
    if (ownSource) {
        if (video.hasOwnAudio) video.audioMode = kAudioOwnSource;
        else takeFirstMicrophone();
        return 1;
    }

    char16_t name[CDeviceConfigInfoMgr::kNameChars] = {};
    m_config.GetAudioDeviceDisplayName(name);
    const QString wanted = win::FromUtf16(name);
    for (int i = 0; i < m_list->GetAudioCount(); ++i) {
        m_list->GetAudioRecord(i, audio);
        if (wanted.compare(win::FromUtf16Field((*audio)->displayName, kDeviceNameChars), Qt::CaseInsensitive) == 0) {
            SetSeparateAudioMode(video, **audio);
            return 1;
        }
    }
    if (video.hasOwnAudio) {
        // The last microphone examined stays the output, as the open expects.
        video.audioMode = kAudioOwnSource;
        // With the pin stored as 1, the next open takes the own-source branch above and skips the
        // search by name.
        const std::int32_t pin = 1;
        m_config.SetAudioSourcePin(&pin);
    } else {
        takeFirstMicrophone();
    }
    return 1;
}

// Returns E_FAIL for an unknown index or a failed open. Once the device is open the answer is
// S_OK, whatever the later window, configuration and tuner commands report.
win::HRESULT CDeviceManager::OpenDevice(WindowHandle window, int index, int showInWindow)
{
    VideoDeviceInfo* record = Record(index);
    if (!record) return win::E_FAIL;

    AudioDeviceInfo* audio = nullptr;
    SelectAudioDevice(*record, &audio);
    // Must come before the open, because the list sends this option while it makes the device
    // object.
    m_list->SetDvOption(1);
    CBaseControl* device = nullptr;
    // Passing the record's own name field selects exactly this entry, even among devices with
    // equal names. If it is already open the result is 1 and device stays null, so the close below
    // leaves the open device alone.
    const int result = m_list->OpenByName(record->displayName, audio, kNotifyMessage, window, &device);
    if (result != 0) {
        qCDebug(lcCapture) << "opening the device failed:" << result;
        // A failed open still leaves its object in the list; closing it lets the entry be opened
        // again.
        m_list->CloseObject(device);
        return win::E_FAIL;
    }
    if (showInWindow && device) {
        // The picture fills the window.
        if (const auto* widget = reinterpret_cast<const QWidget*>(window)) {
            // The window handle is treated as a QWidget pointer, so a caller must pass that and
            // not a native window id.
            std::int32_t origin[2] = {0, 0};
            device->Send<cmd::kSetVideoWindowRect>(origin, widget->width(), widget->height());
        }
        device->Send<cmd::kSetVideoWindow>(window);
    }
    ConfigureDevice(index);
    if (Ask(Question::DigitalTuner, record->displayName) && device) device->Send<cmd::kTunerStart>(0);
    return win::S_OK;
}

// The recording is finished while the object still exists, and the temporary file is removed only
// after the object that wrote it has gone.
int CDeviceManager::CloseDevice(int index)
{
    if (!m_list) return 0;
    FinishRecording(index);
    const int result = m_list->CloseObject(m_list->GetObject(index));
    DeleteTemporaryRecordFile();
    return result;
}

// Shared form for commands without arguments where 0 means success; a missing device counts as
// failure.
template <std::uint32_t Id>
bool CDeviceManager::SucceedsOn(int index)
{
    CBaseControl* device = Object(index);
    return device && device->Send<Id>() == 0;
}

bool CDeviceManager::DeviceCommand0x7FF(int index) { return SucceedsOn<cmd::kDevice0x7FF>(index); }
bool CDeviceManager::DeviceCommand0x800(int index) { return SucceedsOn<cmd::kDevice0x800>(index); }
bool CDeviceManager::DeviceCommand0x801(int index) { return SucceedsOn<cmd::kDevice0x801>(index); }

// Passes on the engine's raw answer, so 0 can also mean that there is no device.
int CDeviceManager::DeviceCommand0xFC7(int index)
{
    CBaseControl* device = Object(index);
    return device ? device->Send<cmd::kDevice0xFC7>() : 0;
}

bool CDeviceManager::ShowPropertyPage(int index, WindowHandle parent)
{
    CBaseControl* device = Object(index);
    return device && device->Send<cmd::kShowPropertyPage>(parent) == 0;
}

bool CDeviceManager::SetVideoWindow(int index, WindowHandle window)
{
    CBaseControl* device = Object(index);
    return device && device->Send<cmd::kSetVideoWindow>(window) == 0;
}

bool CDeviceManager::SetVideoWindowRect(int index, const QRect& rect)
{
    CBaseControl* device = Object(index);
    std::int32_t origin[2] = {rect.left(), rect.top()};
    return device && device->Send<cmd::kSetVideoWindowRect>(origin, rect.width(), rect.height()) == 0;
}

bool CDeviceManager::SetDenoise(int index, int on, int level)
{
    CBaseControl* device = Object(index);
    return device && device->Send<cmd::kSetDenoise>(on, level) == 0;
}

bool CDeviceManager::SetMute(int index, bool mute)
{
    CBaseControl* device = Object(index);
    return device && device->Send<cmd::kSetRecordVolume>(mute ? kVolumeMuted : kVolumeNormal) == 0;
}

bool CDeviceManager::SetPreviewQuality(int index, int value)
{
    CBaseControl* device = Object(index);
    return device && device->Send<cmd::kSetPreviewQuality>(value) == 0;
}

int CDeviceManager::ForwardWindowMessage(std::uintptr_t lParam, EngineEventCallback callback)
{
    return m_list ? m_list->ForwardMessage(lParam, callback) : 0;
}

bool CDeviceManager::GetFrameRate(int index, float* out)
{
    CBaseControl* device = Object(index);
    return out && device && device->Send<cmd::kGetFrameRate>(out) == 0;
}

// ---- Preview and recording ----------------------------------------------------------------------

bool CDeviceManager::GraphRunning(const CBaseControl& device) const
{
    return device.Send<cmd::kGraphRunning>() != 0;
}

// Analog capture devices and tuners ask the engine. Other kinds answer 1, so StartPreview, which
// stops at 0, goes ahead with a webcam.
int CDeviceManager::SignalCheck(int index)
{
    CBaseControl* device = Object(index);
    if (!device) return 0;
    switch (Kind(index)) {
    case capture::kKindAnalogCapture:
    case capture::kKindAnalogTuner:
        return device->Send<cmd::kAnalogSignal>(0);
    case capture::kKindDigitalTuner:
        return device->Send<cmd::kDigitalSignal>();
    default:
        return 1;
    }
}

// Level 1 applies when the configuration writes none. A stored value too large for int, such as
// 4294967295, turns into -1 and is refused by SetZoomLevel.
void CDeviceManager::ApplyZoomSetting(int index)
{
    std::uint32_t level = 1;
    m_config.GetTenZoomRate(&level);
    SetZoomLevel(index, static_cast<int>(level));
}

// An empty result means there is no Videos folder. Types outside the three cases get .wmv. The
// name is only checked, not reserved, as no file is created here.
QString CDeviceManager::TemporaryRecordPath()
{
    const QString folder = GetMyVideosFolder();
    if (folder.isEmpty()) return {};
    QString extension = QStringLiteral(".wmv");
    switch (GetRecordType()) {
    case kRecordAvi: extension = QStringLiteral(".avi"); break;
    case kRecordMpeg: extension = QStringLiteral(".mpg"); break;
    case kRecordMp4: extension = QStringLiteral(".mp4"); break;
    default: break;
    }
    // Named by the time; a name that is taken (a recording of the same millisecond) moves on.
    QDateTime time = QDateTime::currentDateTime();
    QString path;
    do {
        path = QDir(folder).filePath(time.toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss_zzz")) + extension);
        // Stepping the time itself keeps the name a valid timestamp: after 12_30_59_999 comes
        // 12_31_00_000.
        time = time.addMSecs(1);
    } while (QFile::exists(path));
    return path;
}

// An empty path means no temporary file is held, so repeated calls do nothing. The graph writing
// the file must be stopped before the call.
void CDeviceManager::DeleteTemporaryRecordFile()
{
    if (!m_temporaryRecordPath.isEmpty() && QFile::exists(m_temporaryRecordPath)) QFile::remove(m_temporaryRecordPath);
    m_temporaryRecordPath.clear();
}

// A running graph counts as success and is left as it is, so a caller that wants new settings or a
// new file must stop it first. Otherwise the settings are sent before the start command, and the
// stored zoom is applied only after a successful start.
bool CDeviceManager::StartPreview(int index)
{
    CBaseControl* device = Object(index);
    if (!device) return false;
    if (GraphRunning(*device)) return true;

    const int type = GetRecordType();
    int result = 1;
    if (type != kRecordPerRecordingGraph) {
        if (SignalCheck(index) == 0) return false;
        device->Send<cmd::kStopPreviewGraph>(0, 1);
        ApplyRecordSettings(index);
        if (type == kRecordContinuous) {
            const QString path = TemporaryRecordPath();
            if (path.isEmpty()) {
                qCDebug(lcCapture) << "no Videos folder for the preview's recording";
                return false;
            }
            device->SetRecordFile(win::ToU16String(path).c_str());
            // Remembered so that stopping or closing deletes the file, unless StartRecord claims
            // it first.
            m_temporaryRecordPath = path;
        }
        device->Send<cmd::kSetRecordContainer>(type, 0);
        result = device->Send<cmd::kStartRecordGraph>(0);
        // The graph started here is able to record, so recording is switched off at once and the
        // graph only previews until StartRecord switches it on.
        if (type != kRecordContinuous) device->SetRecording(0, nullptr);
    } else {
        device->Send<cmd::kStopPreviewGraph>(0, 1);
        ApplyRecordSettings(index);
        result = device->Send<cmd::kStartPreviewGraph>(0, 1);
    }
    if (result == 0) ApplyZoomSetting(index);
    return result == 0;
}

// Returns false when no graph was running, though the temporary file is still removed. The stop
// command must match the graph in use: the preview graph for the per-recording type, the record
// graph for the others.
bool CDeviceManager::StopPreview(int index)
{
    CBaseControl* device = Object(index);
    if (!device) return false;
    bool stopped = false;
    if (GraphRunning(*device)) {
        stopped = GetRecordType() == kRecordPerRecordingGraph ? device->Send<cmd::kStopPreviewGraph>(1, 1) == 0
                                                              : device->Send<cmd::kStopRecordGraph>(1) == 0;
        device->SetRecordingState(0);  // a stopped graph records nothing
    }
    DeleteTemporaryRecordFile();
    return stopped;
}

// Stops a running graph, which also ends a recording, and then starts the preview in the way the
// record type needs.
bool CDeviceManager::RestartPreview(int index)
{
    CBaseControl* device = Object(index);
    if (!device) return false;
    bool result = false;
    if (GraphRunning(*device)) {
        result = device->Send<cmd::kStopRecordGraph>(1) == 0;
        device->SetRecordingState(0);  // a recording in progress ended with the graph
        DeleteTemporaryRecordFile();
    }
    // Continuous capture previews into a file of its own, which a later recording keeps.
    if (GetRecordType() == kRecordContinuous) return StartPreview(index);
    if (GetRecordType() == kRecordPerRecordingGraph || device->Send<cmd::kGraphReusable>() == 0) {
        // Format, renderer and option flags are sent again before the graph starts.
        ConfigureDevice(index);
        result = device->Send<cmd::kStartPreviewGraph>(0, 1) == 0;
    }
    if (result) ApplyZoomSetting(index);
    return result;
}

// For the continuous type the given path is not used, as the preview is already writing a file.
// Clearing the temporary path is what keeps StopPreview and CloseDevice from deleting that
// recording. The per-recording type must stop its preview graph and send settings, container and
// file before the new graph starts.
bool CDeviceManager::StartRecord(int index, const char16_t* path)
{
    CBaseControl* device = Object(index);
    if (!device) return false;
    const int type = GetRecordType();
    int result = 1;
    if (type != kRecordPerRecordingGraph) {
        result = device->SetRecording(1, type == kRecordContinuous ? nullptr : path);
        // The file that the preview was writing becomes the recording.
        m_temporaryRecordPath.clear();
    } else {
        device->Send<cmd::kStopPreviewGraph>(0, 1);
        ApplyRecordSettings(index);
        device->Send<cmd::kSetRecordContainer>(type, 0);
        device->SetRecordFile(path);
        result = device->Send<cmd::kStartRecordGraph>(0);
        // The graph runs for the preview as well; whether it records is the manager's to know.
        if (result == 0) device->SetRecordingState(1);
    }
    // The manager holds one start time for all its devices; GetRecordTime reads it only while a
    // device's recording state is set.
    m_recordStart = capture::MillisecondClock();
    return result == 0;
}

// For the first two types the result tells whether the preview came back, not whether the stop
// succeeded. Other types only switch recording off, and their graph goes on previewing.
bool CDeviceManager::StopRecord(int index)
{
    CBaseControl* device = Object(index);
    if (!device) return false;
    int result = 1;
    switch (GetRecordType()) {
    case kRecordPerRecordingGraph:
        device->Send<cmd::kStopRecordGraph>(1);
        device->SetRecordingState(0);
        ApplyRecordSettings(index);
        result = device->Send<cmd::kStartPreviewGraph>(0, 1);
        break;
    case kRecordContinuous:
        // The graph has to stop first: StartPreview returns at once for a running graph and would
        // not begin a new temporary file.
        device->Send<cmd::kStopRecordGraph>(1);
        device->SetRecordingState(0);
        result = StartPreview(index) ? 0 : 1;
        break;
    default:
        result = device->SetRecording(0, nullptr);
        break;
    }
    return result == 0;
}

// The state alone is not enough, because a graph that stopped by itself leaves it set; both
// conditions must hold.
bool CDeviceManager::IsRecording(int index)
{
    CBaseControl* device = Object(index);
    return device && GraphRunning(*device) && device->GetRecordingState() != 0;
}

// Ends the recording in the way its type needs but, unlike StopRecord, starts no preview, since
// the device is about to close.
void CDeviceManager::FinishRecording(int index)
{
    CBaseControl* device = Object(index);
    if (!device || !IsRecording(index)) return;
    qCDebug(lcCapture) << "stopping the recording of a device that closes";
    if (GetRecordType() == kRecordPerRecordingGraph || GetRecordType() == kRecordContinuous) {
        device->Send<cmd::kStopRecordGraph>(1);
        device->SetRecordingState(0);
    } else {
        device->SetRecording(0, nullptr);
    }
}

void CDeviceManager::FinishAllRecordings()
{
    for (int i = 0; i < GetVideoDeviceCount(); ++i) FinishRecording(i);
}

// Both values are clock readings, not a duration: a start of 5000 and a now of 12500 mean 7500
// milliseconds of recording. Without a running graph the outputs are left untouched.
bool CDeviceManager::GetRecordTime(int index, std::uint32_t* start, std::uint32_t* now)
{
    CBaseControl* device = Object(index);
    if (!start || !now || !device) return false;
    if (!GraphRunning(*device)) return false;
    if (device->GetRecordingState()) {
        *start = m_recordStart;
        *now = capture::MillisecondClock();
        return true;
    }
    // The engine times what it writes (continuous capture's preview file); nothing else is timed.
    return device->Send<cmd::kRecordTimes>(start, now) == 0;
}

// During a continuous preview this already names the temporary file, because StartPreview sends
// that path through SetRecordFile.
QString CDeviceManager::GetRecordFileName(int index) const
{
    const CBaseControl* device = Object(index);
    return device ? device->GetRecordFileName() : QString();
}
