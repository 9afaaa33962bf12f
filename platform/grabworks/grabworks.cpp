// The device classifier's entry points.
#include "platform/grabworks/device_kinds.h"
#include "platform/shutterbox/api/grabworks_api.h"
#include "platform/win/utf16.h"

using grabworks::DeviceKinds;

namespace {

// Looks the device up by its display name and puts the question to its kinds. A null or empty name
// answers 0 without a lookup; a name no node has gets default kinds, so every question put through
// here answers 0 for it.
template <typename Question>
std::int32_t ask(const char16_t* name, Question question)
{
    if (!name || !*name) return 0;
    return question(grabworks::KindsOfDeviceNamed(win::FromUtf16Field(name, shutterbox::kDeviceNameChars))) ? 1 : 0;
}

// Compares a name with two candidates and answers 1 when either is equal. All three pass through
// the same conversion with the same length, so they are compared in the same form. A null
// candidate is skipped, and a null or empty name matches nothing, not even an empty candidate.
std::int32_t namesMatch(const char16_t* name, const char16_t* displayName, const char16_t* secondName)
{
    if (!name || !*name) return 0;
    const QString wanted = win::FromUtf16Field(name, shutterbox::kDeviceNameChars);
    return (displayName && wanted == win::FromUtf16Field(displayName, shutterbox::kDeviceNameChars)) ||
                   (secondName && wanted == win::FromUtf16Field(secondName, shutterbox::kDeviceNameChars))
               ? 1
               : 0;
}

}  // namespace

std::int32_t GrabworksTakesAudio(const char16_t* name)
{
    return name && *name ? 1 : 0;  // every video device can record with a microphone
}

std::int32_t GrabworksMatchVideoNames(const char16_t* name, const char16_t* displayName, const char16_t* secondName)
{
    return namesMatch(name, displayName, secondName);
}

std::int32_t GrabworksMatchAudioNames(const char16_t* name, const char16_t* displayName, const char16_t* secondName)
{
    return namesMatch(name, displayName, secondName);
}

// The record must be checked here, since its two name fields are reached through it before
// namesMatch can test anything.
std::int32_t GrabworksMatchVideoRecord(const char16_t* name, const shutterbox::VideoDeviceInfo* record)
{
    return record ? namesMatch(name, record->displayName, record->secondName) : 0;
}

std::int32_t GrabworksIsDigitalTuner(const char16_t* name)
{
    return ask(name, [](const DeviceKinds& k) { return k.digitalTuner; });
}

std::int32_t GrabworksIsAnalogCapture(const char16_t* name)
{
    return ask(name, [](const DeviceKinds& k) { return k.analogCapture; });
}

// Also 1 for a hybrid tuner, unless the device has a digital tuner.
std::int32_t GrabworksIsAnalogTuner(const char16_t* name)
{
    return ask(name, [](const DeviceKinds& k) { return k.analogTuner; });
}

std::int32_t GrabworksIsHybridTuner(const char16_t* name)
{
    return ask(name, [](const DeviceKinds& k) { return k.hybridTuner; });
}

std::int32_t GrabworksIsDvCamcorder(const char16_t*)
{
    return 0;
}

std::int32_t GrabworksIsHdvCamcorder(const char16_t*)
{
    return 0;
}

std::int32_t GrabworksUsesCrossbarAudio(const char16_t* name)
{
    return ask(name, [](const DeviceKinds& k) { return k.crossbarAudio; });
}

// Returns the changed flags and leaves the caller's value alone; any non-zero `on` sets. Flags 5
// with bit 2 on give 7, and flags 5 with bit 4 off give 1.
std::uint32_t GrabworksSetFlag(std::uint32_t flags, std::uint32_t bit, std::int32_t on)
{
    return on ? (flags | bit) : (flags & ~bit);
}
