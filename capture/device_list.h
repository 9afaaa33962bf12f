// The device list: copies of the engine's video and audio device records, the device object that
// serves each opened video device, and the options sent when a device is opened.
#pragma once

#include "capture/device_control.h"
#include "platform/shutterbox/api/shutterbox_api.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct DeviceListEntry {
    shutterbox::VideoDeviceInfo record{};
    std::unique_ptr<CBaseControl> object;  // null while the device is not open
};

// The text of a fixed name field, up to its terminator or its end.
template <std::size_t N>
std::u16string_view FieldText(const char16_t (&field)[N])
{
    std::size_t length = 0;
    while (length < N && field[length]) ++length;
    return {field, length};
}

class CDeviceList {
public:
    CDeviceList();
    ~CDeviceList();
    CDeviceList(const CDeviceList&) = delete;
    CDeviceList& operator=(const CDeviceList&) = delete;

    // Replaces the video entries by copies of the records (each with no device object); 0 when
    // there are none, else 1.
    int SetVideoRecords(const shutterbox::VideoDeviceInfo* records, int count);
    // Replaces the audio records; 0 when there are none, else 1.
    int SetAudioRecords(const shutterbox::AudioDeviceInfo* records, int count);
    // Deletes every entry with its device object.
    void ClearVideoEntries();

    int GetVideoCount() const { return static_cast<int>(m_video.size()); }
    int GetAudioCount() const { return static_cast<int>(m_audio.size()); }
    // 0 and the record; 1 for an index out of range; 2 when `out` is null.
    int GetVideoRecord(int index, shutterbox::VideoDeviceInfo** out);
    // 0 and the record; 2 for an index out of range or a null `out`.
    int GetAudioRecord(int index, shutterbox::AudioDeviceInfo** out);
    CBaseControl* GetObject(int index) const;
    int IndexOfObject(const CBaseControl* object) const;  // -1 when no entry holds it

    CBaseControl* FindObjectByName(const char16_t* name) const;
    shutterbox::VideoDeviceInfo* FindRecordByObject(const CBaseControl* object);
    int FindVideoIndex(const char16_t* name) const;  // -1 when none
    int FindAudioIndex(const char16_t* name) const;  // -1 when none
    bool IsDeviceFree(const shutterbox::VideoDeviceInfo& record) const;

    int SetDvOption(std::uint32_t option);
    std::uint32_t GetDvOption() const { return m_dvOption; }
    int SetOpenOption(std::uint32_t option);
    int SetCrossbarAudioFlags(std::uint32_t first, std::uint32_t second);
    int SetDigitalOption(std::uint32_t option);
    // Replaces each part of the pair whose buffer is given with a copy; 2 when `pair` is null.
    int SetBufferPair(const shutterbox::BufferPair* pair);

    // Opens the first free entry that `name` designates (the entry whose own record `name` is, when
    // it is free) and returns the engine's answer to the open; 2 for a null name, 1 when no entry is
    // free, 3 when the engine could not make the device object. `out` receives the entry's object.
    int OpenByName(const char16_t* name, const shutterbox::AudioDeviceInfo* audio, std::uint32_t notifyMessage,
                   shutterbox::WindowHandle window, CBaseControl** out);
    // Deletes the object of the entry that holds it; 1 when one did, else 0.
    int CloseObject(CBaseControl* object);
    // Hands an engine notification to every open device object.
    int ForwardMessage(std::uintptr_t value, shutterbox::EngineEventCallback callback);

private:
    DeviceListEntry* FreeEntryFor(const char16_t* name);
    std::unique_ptr<CBaseControl> MakeDevice(const char16_t* name) const;

    std::vector<DeviceListEntry> m_video;
    std::vector<shutterbox::AudioDeviceInfo> m_audio;
    std::uint32_t m_dvOption = 0;
    std::uint32_t m_openOption = shutterbox::kOpenOption;
    std::uint32_t m_crossbarAudio[2] = {0, 0};
    std::uint32_t m_digitalOption = 0;
    std::vector<std::uint8_t> m_bufferA;
    std::vector<std::uint8_t> m_bufferB;
    shutterbox::BufferPair m_bufferPair{};
};
