// The contract of the device classifier library "libGrabworks.so", which tells the device layer
// what kind of capture device a name designates. A name is a UTF-16, 0-terminated device name; the
// device layer passes the address of a VideoDeviceInfo record, whose display name comes first.
// Every question answers nonzero for yes.
#pragma once

#include "platform/shutterbox/api/shutterbox_api.h"
#include "platform/win/export.h"

#include <cstdint>

namespace grabworks {
inline constexpr char kLibraryFile[] = "libGrabworks.so";
}

extern "C" {
// Whether the device takes an audio device at all.
QZ_EXPORT std::int32_t GrabworksTakesAudio(const char16_t* name);
// Whether `name` designates the video record with these display and second names.
QZ_EXPORT std::int32_t GrabworksMatchVideoNames(const char16_t* name, const char16_t* displayName,
                                                const char16_t* secondName);
// Whether `name` designates the audio record with these display and second names.
QZ_EXPORT std::int32_t GrabworksMatchAudioNames(const char16_t* name, const char16_t* displayName,
                                                const char16_t* secondName);
// Whether `name` designates the video record.
QZ_EXPORT std::int32_t GrabworksMatchVideoRecord(const char16_t* name, const shutterbox::VideoDeviceInfo* record);
// Device kinds.
QZ_EXPORT std::int32_t GrabworksIsDigitalTuner(const char16_t* name);
QZ_EXPORT std::int32_t GrabworksIsAnalogCapture(const char16_t* name);  // analog video input, no tuner
QZ_EXPORT std::int32_t GrabworksIsAnalogTuner(const char16_t* name);
QZ_EXPORT std::int32_t GrabworksIsHybridTuner(const char16_t* name);    // served as an analog tuner
QZ_EXPORT std::int32_t GrabworksIsDvCamcorder(const char16_t* name);
QZ_EXPORT std::int32_t GrabworksIsHdvCamcorder(const char16_t* name);   // takes no DV option
// Whether the device routes its audio through a crossbar (option bits 0x200 and 0x400, the buffer
// pair at open).
QZ_EXPORT std::int32_t GrabworksUsesCrossbarAudio(const char16_t* name);
// `flags` with `bit` set when `on` is nonzero, else cleared.
QZ_EXPORT std::uint32_t GrabworksSetFlag(std::uint32_t flags, std::uint32_t bit, std::int32_t on);
}

namespace grabworks {
using NameQuestionFn = decltype(&::GrabworksTakesAudio);
using NamesMatchFn = decltype(&::GrabworksMatchVideoNames);
using RecordMatchFn = decltype(&::GrabworksMatchVideoRecord);
using SetFlagFn = decltype(&::GrabworksSetFlag);
}  // namespace grabworks
