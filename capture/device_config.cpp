/*
 * Loads and stores single settings in one INI file through QSettings, judging the state of the
 * file before it is touched. A typed getter goes through get and read, then converts the stored
 * value or falls back on the key's default; a setter goes through set or setFrom to write. Objects
 * cache no values: the path, fixed at construction, is all they hold. The record of warnings
 * already given is shared by the whole process.
 */
#include "capture/device_config.h"

#include "capture/camera_conf.h"
#include "capture/capture_log.h"
#include "platform/win/ini_document.h"
#include "platform/win/settings_file.h"
#include "platform/win/utf16.h"
#include "shell/common/suite_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QStringList>

namespace {

// Far beyond what the settings ever take; a larger file is no settings file of ours.
constexpr qint64 kMaxFileBytes = 64 * 1024;

// Decides what an access may do: Missing gives defaults but may be written, which creates the
// file; Sound is read and written; Damaged is only read; Unreadable is neither read nor written.
enum class FileState { Missing, Sound, Damaged, Unreadable };

// Warns once per file and state, since every getter and setter looks at the file again.
void WarnOnce(const QString& path, FileState state, const char* what)
{
    // Static, so all objects and threads share one record; the mutex guards the test and the
    // insert together, or two threads could both warn.
    static QMutex mutex;
    static QSet<QString> warned;
    // The state is part of the key, so a file that goes from Damaged to Unreadable is reported
    // once more.
    const QString key = path + QLatin1Char('\n') + QString::number(int(state));
    QMutexLocker lock(&mutex);
    if (warned.contains(key)) return;
    warned.insert(key);
    qCWarning(lcCapture).noquote() << "the camera settings" << path << what;
}

// Judges the file afresh on each call. The tests run from cheap to costly, and the text is looked
// at only once the size is known to be within the limit.
FileState Inspect(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) return FileState::Missing;
    if (!win::SettingsFileUsable(path)) return FileState::Unreadable;
    QFile file(path);
    // A file of exactly 65536 bytes still passes, and the read below then covers all of it; one
    // byte more is refused without opening it.
    if (info.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly)) {
        WarnOnce(path, FileState::Unreadable, "cannot be read: the defaults apply and nothing is written to it");
        return FileState::Unreadable;
    }
    if (!win::IniDocument::IsSoundText(file.read(kMaxFileBytes))) {
        WarnOnce(path, FileState::Damaged, "is damaged: it is read as far as it goes and never rewritten");
        return FileState::Damaged;
    }
    return FileState::Sound;
}

// The convert overloads leave `*out` untouched on failure and return false, which is the caller's
// cue to store the default. The type of `out` selects the overload.
bool convert(const QVariant& value, std::uint32_t* out)
{
    bool ok = false;
    const uint v = value.toUInt(&ok);
    if (ok) *out = v;
    return ok;
}

bool convert(const QVariant& value, std::int32_t* out)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    if (ok) *out = v;
    return ok;
}

bool convert(const QVariant& value, std::int64_t* out)
{
    bool ok = false;
    const qlonglong v = value.toLongLong(&ok);
    if (ok) *out = v;
    return ok;
}

// Booleans are stored as 0 and 1; "true" and "false" are read as well.
bool convert(const QVariant& value, bool* out)
{
    // Trimmed and lower-cased first, so " TRUE " counts as true. Other texts, such as "2" or
    // "yes", do not convert and lead to the default.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("1") || text == QLatin1String("true")) *out = true;
    else if (text == QLatin1String("0") || text == QLatin1String("false")) *out = false;
    else return false;
    return true;
}

}  // namespace

CDeviceConfigInfoMgr::CDeviceConfigInfoMgr()
{
    // Asked once per object: a folder that becomes available later is not noticed. An empty path
    // makes read and write return early.
    const QString folder = GetCameraDataFolder();
    if (!folder.isEmpty()) m_path = QDir(folder).filePath(QStringLiteral("DeviceConfig.ini"));
}

CDeviceConfigInfoMgr::~CDeviceConfigInfoMgr() = default;

bool CDeviceConfigInfoMgr::FileDamaged() const
{
    if (m_path.isEmpty()) return false;
    // A missing file does not count as damaged, since the next write can create it.
    const FileState state = Inspect(m_path);
    return state == FileState::Damaged || state == FileState::Unreadable;
}

// Returns an invalid QVariant alike for no folder, no file, an unreadable file and an absent key,
// so callers need a single test.
QVariant CDeviceConfigInfoMgr::read(const QString& key) const
{
    if (m_path.isEmpty()) return {};
    const FileState state = Inspect(m_path);
    if (state == FileState::Missing || state == FileState::Unreadable) return {};
    const QSettings settings(m_path, QSettings::IniFormat);
    return settings.value(key);
}

void CDeviceConfigInfoMgr::write(const QString& key, const QVariant& value) const
{
    if (m_path.isEmpty()) return;
    // Checked before QSettings is opened for writing, because saving rewrites the file and would
    // lose whatever could not be parsed. Missing passes on purpose.
    const FileState state = Inspect(m_path);
    if (state == FileState::Damaged || state == FileState::Unreadable) return;
    // Lives for this one value only: its destructor saves the change, so a later read sees it.
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(key, value);
}

// An absent key gives an invalid value, whose text is empty, so the buffer ends up as an empty
// string. Spacing around unquoted commas is not kept: a stored A,B comes back as "A, B".
void CDeviceConfigInfoMgr::readName(const char* key, char16_t* buffer) const
{
    const QVariant value = read(QLatin1String(key));
    // A name written by hand with commas and no quotes comes back as a list.
    const QString name = value.type() == QVariant::StringList ? value.toStringList().join(QStringLiteral(", "))
                                                              : value.toString();
    win::CopyToFieldCut(buffer, kNameChars, name);
}

int CDeviceConfigInfoMgr::GetCurrentDevName(char16_t* buffer) const
{
    if (!buffer) return 0;
    readName("CurrentDevName", buffer);
    // The first UTF-16 unit serves as the answer: "Cam" gives 67, an empty name 0.
    return buffer[0];
}

// Returns 1 even when write kept nothing; FileDamaged tells whether the file is the cause.
int CDeviceConfigInfoMgr::SetCurrentDevName(const char16_t* name)
{
    write(QStringLiteral("CurrentDevName"), win::FromUtf16(name));
    return 1;
}

int CDeviceConfigInfoMgr::GetAudioDeviceDisplayName(char16_t* buffer) const
{
    if (!buffer) return 0;
    readName("AudioDeviceDisplayName", buffer);
    return 1;
}

int CDeviceConfigInfoMgr::SetAudioDeviceDisplayName(const char16_t* name)
{
    write(QStringLiteral("AudioDeviceDisplayName"), win::FromUtf16(name));
    return 1;
}

namespace {
using deviceconfig::Key;
// These names are what stands in users' files. Changing one, even an odd spelling such as
// "ActureSize", leaves the stored value behind and brings back the default. The type argument
// selects both the conversion and the stored form.
constexpr Key<std::uint32_t> kVideoInputIndex{"VideoInputIndex", 0};
constexpr Key<bool> kAudioSourcePin{"AudioSourcePin", false};
constexpr Key<std::uint32_t> kAudioInputIndex{"AudioInputIndex", 0};
constexpr Key<std::uint32_t> kVideoStandard{"VideoStandard", 1};
constexpr Key<std::uint32_t> kCrossbarAudioInputIndex{"CrossbarAudioInputIndex", 0};
constexpr Key<std::uint32_t> kCaptureDelay{"CaptureDelay", 0};
constexpr Key<std::uint32_t> kRecordType{"RecordType", 21};
constexpr Key<std::uint32_t> kSnapshotType{"SnapshotType", 0};
constexpr Key<bool> kRecordMute{"RecordMute", false};
constexpr Key<std::int64_t> kScheduleRecordTime{"ScheduleRecordTime", 0};
constexpr Key<bool> kSupportGPS{"SupportGPS", true};
constexpr Key<std::uint32_t> kRecordQuality{"RecordQuality", 0};
// True by default, so it reads as true until SetFirstRun has stored a 0.
constexpr Key<bool> kFirstRun{"FirstRun", true};
constexpr Key<bool> kFlip{"Flip", true};
constexpr Key<bool> kAutoEnhance{"AutoEnhance", true};
constexpr Key<std::uint32_t> kBoostNum{"BoostNum", 5};
constexpr Key<std::uint32_t> kTenZoomRate{"TenZoomRate", 1};
constexpr Key<bool> kActureSize{"ActureSize", true};
}  // namespace

// A null `out` returns before the file is touched. With "abc" stored under "RecordType", convert
// fails and the caller gets 21.
template <typename T>
void CDeviceConfigInfoMgr::get(const deviceconfig::Key<T>& key, T* out) const
{
    if (!out) return;
    const QVariant value = read(QLatin1String(key.name));
    if (!value.isValid() || !convert(value, out)) *out = key.defaultValue;
}

template <typename T>
void CDeviceConfigInfoMgr::set(const deviceconfig::Key<T>& key, T value) const
{
    // A bool goes in as an int, since QSettings would write it as "true" or "false". The cast to
    // qlonglong gives QVariant a type it accepts where std::int64_t is a `long`.
    if constexpr (std::is_same_v<T, bool>) write(QLatin1String(key.name), value ? 1 : 0);
    else if constexpr (std::is_same_v<T, std::int64_t>) write(QLatin1String(key.name), static_cast<qlonglong>(value));
    else write(QLatin1String(key.name), value);
}

// A null pointer stores nothing and keeps the old value. For a bool key a given 2 becomes true and
// is stored as 1.
template <typename T, typename Given>
void CDeviceConfigInfoMgr::setFrom(const deviceconfig::Key<T>& key, const Given* value) const
{
    // Switches come as 32-bit values: any nonzero value is on.
    if (value) set(key, static_cast<T>(*value));
}

// The int-returning getters and setters for indexes, standard, delay and pin answer 1 in every
// case, even for a null pointer, so the result says nothing about success.
int CDeviceConfigInfoMgr::GetVideoInputIndex(std::uint32_t* out) const
{
    get(kVideoInputIndex, out);
    return 1;
}
int CDeviceConfigInfoMgr::SetVideoInputIndex(const std::uint32_t* value)
{
    setFrom(kVideoInputIndex, value);
    return 1;
}
int CDeviceConfigInfoMgr::GetAudioInputIndex(std::uint32_t* out) const
{
    get(kAudioInputIndex, out);
    return 1;
}
int CDeviceConfigInfoMgr::SetAudioInputIndex(const std::uint32_t* value)
{
    setFrom(kAudioInputIndex, value);
    return 1;
}
int CDeviceConfigInfoMgr::GetVideoStandard(std::uint32_t* out) const
{
    get(kVideoStandard, out);
    return 1;
}
int CDeviceConfigInfoMgr::SetVideoStandard(const std::uint32_t* value)
{
    setFrom(kVideoStandard, value);
    return 1;
}
int CDeviceConfigInfoMgr::GetCrossbarAudioInputIndex(std::uint32_t* out) const
{
    get(kCrossbarAudioInputIndex, out);
    return 1;
}
int CDeviceConfigInfoMgr::SetCrossbarAudioInputIndex(const std::uint32_t* value)
{
    setFrom(kCrossbarAudioInputIndex, value);
    return 1;
}
int CDeviceConfigInfoMgr::GetCaptureDelay(std::uint32_t* out) const
{
    get(kCaptureDelay, out);
    return 1;
}
int CDeviceConfigInfoMgr::SetCaptureDelay(std::uint32_t value)
{
    set(kCaptureDelay, value);
    return 1;
}
int CDeviceConfigInfoMgr::GetAudioSourcePin(std::int32_t* out) const
{
    // The key is a bool but the caller's field has 32 bits, so the value passes through a local
    // and comes out as exactly 0 or 1.
    bool pin = false;
    get(kAudioSourcePin, &pin);
    if (out) *out = pin ? 1 : 0;
    return 1;
}
int CDeviceConfigInfoMgr::SetAudioSourcePin(const std::int32_t* value)
{
    setFrom(kAudioSourcePin, value);
    return 1;
}

void CDeviceConfigInfoMgr::GetRecordType(std::uint32_t* out) const { get(kRecordType, out); }
void CDeviceConfigInfoMgr::SetRecordType(std::uint32_t value) { set(kRecordType, value); }
void CDeviceConfigInfoMgr::GetSnapshotType(std::uint32_t* out) const { get(kSnapshotType, out); }
void CDeviceConfigInfoMgr::SetSnapshotType(std::uint32_t value) { set(kSnapshotType, value); }
void CDeviceConfigInfoMgr::GetScheduleRecordTime(std::int64_t* out) const { get(kScheduleRecordTime, out); }
void CDeviceConfigInfoMgr::SetScheduleRecordTime(std::int64_t value) { set(kScheduleRecordTime, value); }
void CDeviceConfigInfoMgr::GetRecordQuality(std::uint32_t* out) const { get(kRecordQuality, out); }
void CDeviceConfigInfoMgr::SetRecordQuality(std::uint32_t value) { set(kRecordQuality, value); }
void CDeviceConfigInfoMgr::GetBoostNum(std::uint32_t* out) const { get(kBoostNum, out); }
void CDeviceConfigInfoMgr::SetBoostNum(std::uint32_t value) { set(kBoostNum, value); }
void CDeviceConfigInfoMgr::GetTenZoomRate(std::uint32_t* out) const { get(kTenZoomRate, out); }
void CDeviceConfigInfoMgr::SetTenZoomRate(std::uint32_t value) { set(kTenZoomRate, value); }

// Switches are read into a bool but set through a pointer to a 32-bit value, where null means no
// change.
void CDeviceConfigInfoMgr::GetRecordMute(bool* out) const { get(kRecordMute, out); }
void CDeviceConfigInfoMgr::SetRecordMute(const std::int32_t* value) { setFrom(kRecordMute, value); }
void CDeviceConfigInfoMgr::GetFirstRun(bool* out) const { get(kFirstRun, out); }
void CDeviceConfigInfoMgr::SetFirstRun(const std::int32_t* value) { setFrom(kFirstRun, value); }
void CDeviceConfigInfoMgr::GetFlip(bool* out) const { get(kFlip, out); }
void CDeviceConfigInfoMgr::SetFlip(const std::int32_t* value) { setFrom(kFlip, value); }
void CDeviceConfigInfoMgr::GetAutoEnhance(bool* out) const { get(kAutoEnhance, out); }
void CDeviceConfigInfoMgr::SetAutoEnhance(const std::int32_t* value) { setFrom(kAutoEnhance, value); }
void CDeviceConfigInfoMgr::GetActureSize(bool* out) const { get(kActureSize, out); }
void CDeviceConfigInfoMgr::SetActureSize(const std::int32_t* value) { setFrom(kActureSize, value); }
void CDeviceConfigInfoMgr::SetSupportGPS(const std::int32_t* value) { setFrom(kSupportGPS, value); }

void CDeviceConfigInfoMgr::GetSupportGPS(bool* out) const
{
    if (!out) return;
    // Tested before the stored choice, which stays in the file and counts again once this value is
    // no longer 0.
    if (CameraConfValue(cameraconf::SupportGPS) == 0) {
        *out = false;
        return;
    }
    get(kSupportGPS, out);
}

// One key per device: index 2 reads "PreviewQuality2". The name is put together at run time, so
// there is no Key constant and the default -1 stands here.
void CDeviceConfigInfoMgr::GetPreviewQuality(int deviceIndex, std::int32_t* out) const
{
    if (!out) return;
    const QVariant value = read(QStringLiteral("PreviewQuality%1").arg(deviceIndex));
    if (!value.isValid() || !convert(value, out)) *out = -1;
}

void CDeviceConfigInfoMgr::SetPreviewQuality(int deviceIndex, std::int32_t value)
{
    write(QStringLiteral("PreviewQuality%1").arg(deviceIndex), value);
}
