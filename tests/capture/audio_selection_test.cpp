// Which microphone a device opens with, its audio mode, and what the choice leaves in the user's
// settings: one decision table.
#include "capture/device_manager.h"
#include "platform/win/utf16.h"
#include "tests/capture/fake_engine_fixture.h"

#include <QFile>

using namespace shutterbox;
using namespace capturetest;

namespace {

// A microphone as a case describes it. The number of inputs matters to the audio mode: on an
// analog capture device, one input gives kAudioSeparateForCapture and two give
// kAudioSeparateDevice.
struct MicrophoneEntry {
    std::u16string name;
    std::int32_t inputCount = 1;
};

// The stored settings and devices of one case, then what must come out. A case names just the
// members that differ from the defaults here, and designated initializers must keep the order of
// declaration, so a new member needs a place that suits the existing rows.
struct AudioCase {
    const char* rule;
    unsigned traits = 0;
    bool mute = false;
    // The stored choice of the device's own audio source, written to the settings before the
    // selection runs.
    bool pin = false;
    std::u16string storedName{};
    bool ownAudio = false;
    std::vector<MicrophoneEntry> microphones{};
    // Expected:
    int result = 1;
    std::u16string chosen{};  // empty: no microphone
    std::uint32_t mode = 9;  // 9: left as it was
    // False unless a case says otherwise, so a case with pin set and no pinAfter expects the
    // selection to switch the stored choice off.
    bool pinAfter = false;
    // Empty means that the stored name must be unchanged; the comparison then uses storedName.
    std::u16string nameAfter{};
};

const std::vector<MicrophoneEntry> kTwo = {{u"Mic 1"}, {u"Mic 2"}};

}  // namespace

class AudioSelectionTest : public FakeEngineTest {};

// Runs SelectAudioDevice once per case and checks four things: the answer, the microphone, the
// mode written into the video record and the settings afterwards. A returned microphone does not
// by itself mean that it is the sound source: with the stored one gone and a source of the
// device's own, "Mic 2" comes back while the mode is kAudioOwnSource.
TEST_F(AudioSelectionTest, DecisionTable)
{
    const std::vector<AudioCase> cases = {
        {.rule = "a device that takes no audio", .traits = fake::kNoAudio, .microphones = kTwo, .result = 0},
        {.rule = "recording without sound", .mute = true, .microphones = kTwo},
        {.rule = "digital tuner", .traits = fake::kDigitalTuner, .microphones = kTwo, .result = 0},
        {.rule = "DV camcorder", .traits = fake::kDvCamcorder, .microphones = kTwo, .result = 0},
        {.rule = "HDV camcorder", .traits = fake::kHdvCamcorder, .microphones = kTwo, .result = 0},
        {.rule = "own source chosen, device has one", .pin = true, .ownAudio = true, .microphones = kTwo,
         .mode = kAudioOwnSource, .pinAfter = true},
        {.rule = "own source chosen, device has none", .pin = true, .microphones = kTwo, .chosen = u"Mic 1",
         .mode = kAudioSeparateDevice, .nameAfter = u"Mic 1"},
        {.rule = "own source chosen, analog capture device has none", .traits = fake::kAnalogCapture, .pin = true,
         .microphones = kTwo, .chosen = u"Mic 1", .mode = kAudioSeparateForCapture, .nameAfter = u"Mic 1"},
        {.rule = "a microphone of several inputs is always separate", .traits = fake::kAnalogCapture, .pin = true,
         .microphones = {{u"Mic 1", 2}}, .chosen = u"Mic 1", .mode = kAudioSeparateDevice, .nameAfter = u"Mic 1"},
        {.rule = "own source chosen, no source at all", .pin = true},
        {.rule = "the stored microphone, ignoring case", .storedName = u"mic 2", .microphones = kTwo,
         .chosen = u"Mic 2", .mode = kAudioSeparateDevice, .nameAfter = u"mic 2"},
        {.rule = "stored microphone gone, device has its own", .storedName = u"Gone", .ownAudio = true,
         .microphones = kTwo, .chosen = u"Mic 2", .mode = kAudioOwnSource, .pinAfter = true, .nameAfter = u"Gone"},
        {.rule = "stored microphone gone, the first one", .storedName = u"Gone", .microphones = kTwo,
         .chosen = u"Mic 1", .mode = kAudioSeparateDevice, .nameAfter = u"Mic 1"},
        {.rule = "nothing stored, no microphone, device has its own", .ownAudio = true, .mode = kAudioOwnSource,
         .pinAfter = true},
    };
    CDeviceConfigInfoMgr config;
    for (const AudioCase& c : cases) {
        // The selection writes to the settings, so the file is removed to keep one case's pin and
        // name out of the next.
        QFile::remove(config.FilePath());
        Script().audio.clear();
        for (const MicrophoneEntry& m : c.microphones) {
            Script().audio.push_back(Microphone(m.name));
            Script().audio.back().inputCount = m.inputCount;
        }
        // The traits are found by device name, so this must be the name given to Camera() below.
        Script().traits = {{u"Device", c.traits}};
        // The setters take the address of a 32-bit integer, hence the copies of the two bools.
        const std::int32_t mute = c.mute;
        const std::int32_t pin = c.pin;
        config.SetRecordMute(&mute);
        config.SetAudioSourcePin(&pin);
        // An empty storedName is written too, and stands for no microphone having been chosen.
        config.SetAudioDeviceDisplayName(c.storedName.c_str());

        CDeviceManager manager;
        // This makes the scripted microphones known to the manager. The video record is built by
        // hand below, so that its own-audio flag can follow the case.
        manager.EnumDevices(0);
        VideoDeviceInfo video = Camera(u"Device");
        video.hasOwnAudio = c.ownAudio;
        // The same 9 as the default of the expected mode, so a case that names no mode proves that
        // the field was not written.
        video.audioMode = 9;
        AudioDeviceInfo* chosen = nullptr;
        EXPECT_EQ(manager.SelectAudioDevice(video, &chosen), c.result) << c.rule;
        EXPECT_EQ(chosen ? std::u16string(FieldText(chosen->displayName)) : std::u16string(), c.chosen) << c.rule;
        EXPECT_EQ(video.audioMode, c.mode) << c.rule;
        // A start value of -1 matches neither expected result, so a getter that wrote nothing
        // would be noticed.
        std::int32_t pinAfter = -1;
        config.GetAudioSourcePin(&pinAfter);
        EXPECT_EQ(pinAfter, c.pinAfter ? 1 : 0) << c.rule;
        char16_t nameAfter[CDeviceConfigInfoMgr::kNameChars] = {};
        config.GetAudioDeviceDisplayName(nameAfter);
        EXPECT_EQ(std::u16string(nameAfter), c.nameAfter.empty() ? c.storedName : c.nameAfter) << c.rule;
    }
}

// Follows the choice through OpenDevice to the commands that the engine receives, first with a
// stored microphone and then muted.
TEST_F(AudioSelectionTest, TheOpenGetsTheChosenMicrophoneAndTheAudioMode)
{
    Script().video = {Camera(u"Cam")};
    Script().audio = {Microphone(u"USB Mic", 12)};
    CDeviceConfigInfoMgr config;
    // Stored in lower case on purpose: the open must receive the device's own spelling, "USB Mic".
    config.SetAudioDeviceDisplayName(u"usb mic");
    CDeviceManager manager;
    manager.EnumDevices(0);
    ASSERT_EQ(manager.OpenDevice(0, 0, 0), win::S_OK);
    EXPECT_EQ(LastCall(cmd::kOpenDevice).audioName, u"USB Mic");
    // The 12 given to the scripted microphone has to arrive as the audio input.
    EXPECT_EQ(LastCall(cmd::kSetAudioInput).value[0], 12);
    // The call log holds the address of the record and not a copy, so it is read while the manager
    // still exists.
    const auto* sent = reinterpret_cast<const VideoDeviceInfo*>(LastCall(cmd::kOpenDevice).raw[0]);
    EXPECT_EQ(sent->audioMode, kAudioSeparateDevice);

    // Muted: no microphone goes to the open.
    const std::int32_t mute = 1;
    // The mute is set on the config object after the manager has enumerated. The device is closed
    // and opened again, so the second open has to read the changed setting.
    config.SetRecordMute(&mute);
    manager.CloseDevice(0);
    ASSERT_EQ(manager.OpenDevice(0, 0, 0), win::S_OK);
    // The second argument of the open is the microphone's address, and zero means that none was
    // passed.
    EXPECT_EQ(LastCall(cmd::kOpenDevice).raw[1], 0u);
}
