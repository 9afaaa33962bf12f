// The device classifier library, bound at its first use (and again when the outside libraries come
// from another folder), and the device kinds decided by it.
// A missing classifier answers no to every question (the device is then a webcam that matches no
// name) and says so in the debug output.
#pragma once

#include "platform/shutterbox/api/grabworks_api.h"

#include <cstdint>

namespace capture {

enum DeviceKind : int {
    kKindNone = 0,
    kKindAnalogCapture = 1,
    kKindAnalogTuner = 2,
    kKindDigitalTuner = 3,
    kKindWebcam = 4,
    kKindDvCamcorder = 5,
    kKindHdvCamcorder = 6,
};

namespace classifier {
// The yes-or-no questions about a device name.
enum class Question {
    TakesAudio,        // the device takes an audio device at all
    DigitalTuner,
    AnalogCapture,     // analog video input without a tuner
    AnalogTuner,
    HybridTuner,       // served as an analog tuner
    DvCamcorder,
    HdvCamcorder,      // takes no DV option
    CrossbarAudio,     // audio through a crossbar
};
bool Ask(Question question, const char16_t* name);
bool MatchVideoNames(const char16_t* name, const char16_t* displayName, const char16_t* secondName);
bool MatchAudioNames(const char16_t* name, const char16_t* displayName, const char16_t* secondName);
bool MatchVideoRecord(const char16_t* name, const shutterbox::VideoDeviceInfo* record);
std::uint32_t SetFlag(std::uint32_t flags, std::uint32_t bit, bool on);
}  // namespace classifier

// The kind of the device that `name` designates, asked in this order: digital tuner, analog tuner,
// HDV, DV, analog capture, otherwise webcam.
DeviceKind ClassifyDevice(const char16_t* name);

}  // namespace capture
