// The user's camera choices in "DeviceConfig.ini" in the camera data folder. Every getter and setter
// opens the file on its own, so several objects over the file see each other's changes at once; a
// missing key or a value that does not convert gives the key's default. Booleans are written as 0
// and 1. Without a camera data folder every getter gives its default and setters keep nothing.
// A damaged file (no INI text) is read as far as it goes; one that cannot be read at all (no regular
// file, or far too large) gives the defaults. Neither is ever rewritten: setters keep nothing then,
// and a warning names the file once.
#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>

namespace deviceconfig {
// One key of the file with its default.
template <typename T>
struct Key {
    const char* name;
    T defaultValue;
};
}  // namespace deviceconfig

class CDeviceConfigInfoMgr {
public:
    static constexpr int kNameChars = 260;  // the size of a name buffer, terminator included

    CDeviceConfigInfoMgr();
    virtual ~CDeviceConfigInfoMgr();

    QString FilePath() const { return m_path; }
    // Whether the file is there but damaged or unreadable, so that the choices cannot be kept.
    bool FileDamaged() const;

    // Copies at most 259 characters and a terminator into `buffer` (260 characters); returns the
    // first character (nonzero: a name is stored), 0 for a null buffer.
    int GetCurrentDevName(char16_t* buffer) const;
    int SetCurrentDevName(const char16_t* name);
    // Copies like GetCurrentDevName; returns 1 for any buffer, 0 for a null one.
    int GetAudioDeviceDisplayName(char16_t* buffer) const;
    int SetAudioDeviceDisplayName(const char16_t* name);

    int GetVideoInputIndex(std::uint32_t* out) const;
    int SetVideoInputIndex(const std::uint32_t* value);
    int GetAudioSourcePin(std::int32_t* out) const;
    int SetAudioSourcePin(const std::int32_t* value);
    int GetAudioInputIndex(std::uint32_t* out) const;
    int SetAudioInputIndex(const std::uint32_t* value);
    int GetVideoStandard(std::uint32_t* out) const;
    int SetVideoStandard(const std::uint32_t* value);
    int GetCrossbarAudioInputIndex(std::uint32_t* out) const;
    int SetCrossbarAudioInputIndex(const std::uint32_t* value);
    int GetCaptureDelay(std::uint32_t* out) const;
    int SetCaptureDelay(std::uint32_t value);

    void GetRecordType(std::uint32_t* out) const;
    void SetRecordType(std::uint32_t value);
    void GetSnapshotType(std::uint32_t* out) const;
    void SetSnapshotType(std::uint32_t value);
    void GetRecordMute(bool* out) const;
    void SetRecordMute(const std::int32_t* value);
    void GetScheduleRecordTime(std::int64_t* out) const;
    void SetScheduleRecordTime(std::int64_t value);
    // False whenever "Camera.conf" switches GPS off.
    void GetSupportGPS(bool* out) const;
    void SetSupportGPS(const std::int32_t* value);
    void GetRecordQuality(std::uint32_t* out) const;
    void SetRecordQuality(std::uint32_t value);
    void GetPreviewQuality(int deviceIndex, std::int32_t* out) const;
    void SetPreviewQuality(int deviceIndex, std::int32_t value);
    void GetFirstRun(bool* out) const;
    void SetFirstRun(const std::int32_t* value);
    void GetFlip(bool* out) const;
    void SetFlip(const std::int32_t* value);
    void GetAutoEnhance(bool* out) const;
    void SetAutoEnhance(const std::int32_t* value);
    void GetBoostNum(std::uint32_t* out) const;
    void SetBoostNum(std::uint32_t value);
    void GetTenZoomRate(std::uint32_t* out) const;
    void SetTenZoomRate(std::uint32_t value);
    void GetActureSize(bool* out) const;
    void SetActureSize(const std::int32_t* value);

private:
    QVariant read(const QString& key) const;
    void write(const QString& key, const QVariant& value) const;
    template <typename T>
    void get(const deviceconfig::Key<T>& key, T* out) const;
    template <typename T>
    void set(const deviceconfig::Key<T>& key, T value) const;
    template <typename T, typename Given>
    void setFrom(const deviceconfig::Key<T>& key, const Given* value) const;
    void readName(const char* key, char16_t* buffer) const;

    QString m_path;
};
