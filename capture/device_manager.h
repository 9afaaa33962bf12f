// The device manager: the one facade through which a camera page reaches its capture devices. It
// enumerates them, opens and closes them, runs preview and recording as the record type demands,
// chooses formats and record settings, zooms, takes still images and snapshots, and hands the
// engine's notifications back to it. Operations on a device take its index in the video list and
// fail (0, false or an empty result) when there is no list or no open device at that index.
// GUI thread only.
#pragma once

#include "capture/device_config.h"
#include "capture/device_list.h"
#include "platform/modules/modules.h"
#include "platform/geofix/api/geofix_api.h"
#include "platform/shutterbox/api/shutterbox_api.h"
#include "platform/win/types.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

struct _EXIF_INFORMATION;

// One capture format of a device.
struct CaptureFormat {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t formatIndex = 0;
};

class CDeviceManager {
public:
    CDeviceManager();
    virtual ~CDeviceManager();
    CDeviceManager(const CDeviceManager&) = delete;
    CDeviceManager& operator=(const CDeviceManager&) = delete;

    // Reads the devices once; with `force` anew, releasing the old list and its open devices.
    int EnumDevices(int force);

    // ---- Devices --------------------------------------------------------------------------
    int GetVideoDeviceCount() const;
    // The records of the video (audio) devices in list order; 0 without a list, else 1. The records
    // stay valid until the next forced enumeration.
    int GetVideoDeviceNames(QList<shutterbox::VideoDeviceInfo*>& records) const;
    int GetAudioDeviceNames(QList<shutterbox::AudioDeviceInfo*>& records) const;
    // The index of the device named by CurrentDevName (ignoring case); 0 when none.
    int GetCurrentDeviceIndex() const;
    // Opens the device to draw into the window (the address of its QWidget), fitting the picture
    // to the window when `showInWindow` is set; S_OK or E_FAIL.
    win::HRESULT OpenDevice(shutterbox::WindowHandle window, int index, int showInWindow);
    // Stops a running recording, closes the device and deletes the preview's temporary file.
    int CloseDevice(int index);
    int GetDeviceKind(int index) const;
    bool ShowPropertyPage(int index, shutterbox::WindowHandle parent);
    bool SetVideoWindow(int index, shutterbox::WindowHandle window);
    bool SetVideoWindowRect(int index, const QRect& rect);
    bool SetDenoise(int index, int on, int level);
    bool SetMute(int index, bool mute);
    bool SetPreviewQuality(int index, int value);
    int ForwardWindowMessage(std::uintptr_t lParam, shutterbox::EngineEventCallback callback);
    bool GetFrameRate(int index, float* out);
    // Chooses the microphone for opening `video` and writes the video record's audio mode; run
    // before each open. 0 when the device takes no audio, else 1.
    int SelectAudioDevice(shutterbox::VideoDeviceInfo& video, shutterbox::AudioDeviceInfo** audio);
    // Commands that nothing in the program sends yet.
    bool DeviceCommand0x7FF(int index);
    bool DeviceCommand0x800(int index);
    bool DeviceCommand0x801(int index);
    int DeviceCommand0xFC7(int index);

    // ---- Preview and recording --------------------------------------------------------------
    bool StartPreview(int index);
    bool StopPreview(int index);
    bool RestartPreview(int index);
    bool StartRecord(int index, const char16_t* path);
    bool StopRecord(int index);
    bool IsRecording(int index);
    // The start time and the current time in ms; false when the device records nothing.
    bool GetRecordTime(int index, std::uint32_t* start, std::uint32_t* now);
    QString GetRecordFileName(int index) const;

    // ---- Formats, record settings and zoom ---------------------------------------------------
    int GetFormatCount(int index);
    bool GetFormatSize(int index, int format, QSize& size);
    // The formats of the device at `index` (open or not), sorted by width, then height; 0 when the
    // device cannot be asked.
    int GetFormatList(int index, QList<CaptureFormat>& formats);
    int GetCurrentFormatIndex(int index);
    // With `current`, the size the device streams at; otherwise the size a photo has: the chosen
    // format's, whether or not a preview or a recording streams at another size.
    bool GetCaptureSize(int index, QSize& size, bool current);
    int GetRecordType();
    int SetRecordFormat(int index);
    int ApplyRecordSettings(int index);
    // Seconds of recording that `bytes` allow.
    std::int64_t GetRecordBitRate(int index, std::int64_t bytes);
    bool SetZoomLevel(int index, int level);
    bool SetPanRect(int index, const QRect& rect);
    bool GetPanRect(int index, QRect& rect);
    bool ConfigureDevice(int index);

    // ---- Still images and snapshots ----------------------------------------------------------
    // True when a still image at the photo size was asked for (it arrives through the still-image
    // callback): the photo size is above the preview limit, or the preview streams at another size.
    // False when the caller should use a preview frame.
    bool RequestStillImage(int index);
    bool SetStillImageCallback(int index, shutterbox::StillImageCallback callback);
    // The current frame as a packed DIB that the caller frees with std::free; its length when asked.
    bool GrabFrame(int index, void** dib, std::uint32_t* length = nullptr);
    // Writes the packed DIB of `dibBytes` bytes (or, when null, the current frame) to `path` with
    // its EXIF record; nonzero when written. A DIB from the caller stays the caller's.
    int SaveSnapshot(int index, const void* dib, std::size_t dibBytes, const char16_t* path);
    static void ExifInformationReset(_EXIF_INFORMATION* record);
    bool FillGpsInfo(_EXIF_INFORMATION* record);
    bool SetTextOverlay(int index, int on, const char16_t* text);
    // The text, white on black, centred in a packed 32-bit DIB as high as the text and four thirds
    // as wide; empty when it cannot be drawn.
    static QByteArray CreateTextBitmap(const QString& text);
    // Writes a packed DIB as a ".bmp" file; 1 when written, else 0.
    static int WriteBmpFile(const win::BITMAPINFOHEADER* dib, const char16_t* path);

private:
    CBaseControl* Object(int index) const;
    shutterbox::VideoDeviceInfo* Record(int index) const;
    int Kind(int index) const;
    void SetSeparateAudioMode(shutterbox::VideoDeviceInfo& video, const shutterbox::AudioDeviceInfo& audio) const;
    int SignalCheck(int index);
    bool GraphRunning(const CBaseControl& device) const;
    void ApplyZoomSetting(int index);
    void DeleteTemporaryRecordFile();
    QString TemporaryRecordPath();
    void FinishRecording(int index);
    void FinishAllRecordings();
    int FormatCountOf(const CBaseControl& device) const;
    QSize FormatSizeOf(const CBaseControl& device, int format, bool* answered = nullptr) const;
    QSize GetRecordSize(const CBaseControl& device) const;
    void SendRecordSize(CBaseControl& device, QSize size, float frameRate);
    template <std::uint32_t Id>
    bool SucceedsOn(int index);

    std::unique_ptr<CDeviceList> m_list;
    CDeviceConfigInfoMgr m_config;
    int m_enumerated = 0;
    modules::Library m_gpsLibrary;
    geofix::GetGPSInfoFn m_getGpsInfo = nullptr;
    std::uint32_t m_recordStart = 0;
    int m_recordType = 0;
    QString m_temporaryRecordPath;
};
