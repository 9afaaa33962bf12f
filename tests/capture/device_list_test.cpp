// Enumeration and the device list: which devices are kept, how a device is opened (the exact
// commands per kind), which entry an open takes, and the list's lookups.
#include "capture/device_list.h"
#include "capture/device_manager.h"
#include "tests/capture/fake_engine_fixture.h"

using namespace shutterbox;
using namespace capturetest;

class DeviceListTest : public FakeEngineTest {};

// Of four scripted cameras the tuner and the camcorder are dropped. The others keep their order,
// and both microphones stay.
TEST_F(DeviceListTest, EnumerationKeepsTheWebcamsInEngineOrderAndAllMicrophones)
{
    Script().video = {Camera(u"Cam A"), Camera(u"TV Tuner"), Camera(u"Cam B"), Camera(u"Camcorder")};
    // A mark left in the engine's record must not get into the list, where it is expected to be 0.
    Script().video[0].listMark = 9;
    Script().traits = {{u"TV Tuner", fake::kAnalogTuner}, {u"Camcorder", fake::kDvCamcorder}};
    Script().audio = {Microphone(u"Mic 1"), Microphone(u"Mic 2")};

    CDeviceManager manager;
    EXPECT_EQ(manager.EnumDevices(0), 1);
    QList<VideoDeviceInfo*> video;
    QList<AudioDeviceInfo*> audio;
    ASSERT_EQ(manager.GetVideoDeviceNames(video), 1);
    ASSERT_EQ(manager.GetAudioDeviceNames(audio), 1);
    ASSERT_EQ(video.size(), 2);
    EXPECT_EQ(FieldText(video[0]->displayName), u"Cam A");
    EXPECT_EQ(FieldText(video[1]->displayName), u"Cam B");
    EXPECT_EQ(video[0]->listMark, 0u);
    ASSERT_EQ(audio.size(), 2);
    EXPECT_EQ(FieldText(audio[1]->displayName), u"Mic 2");
    // The order of the questions is part of the check. There are four 0x3 for the four cameras,
    // the dropped ones included, and two 0x4 for the two microphones.
    EXPECT_EQ(CommandIds(), (std::vector<std::uint32_t>{0x0, 0x1, 0x3, 0x3, 0x3, 0x3, 0x2, 0x4, 0x4}));

    // Enumerated once: a second call asks nothing.
    Script().calls.clear();
    EXPECT_EQ(manager.EnumDevices(0), 1);
    EXPECT_TRUE(Script().calls.empty());

    // Forced, with only a tuner and a camcorder left: the new list has no video entries.
    Script().video = {Camera(u"TV Tuner"), Camera(u"Camcorder")};
    // The argument 1 forces a new enumeration. It still answers 1 when no camera is left, so
    // callers have to look at the count.
    EXPECT_EQ(manager.EnumDevices(1), 1);
    EXPECT_EQ(manager.GetVideoDeviceCount(), 0);
}

// Opens one device of each kind and compares the complete command sequence, so an added, dropped
// or moved command fails.
TEST_F(DeviceListTest, OpeningSendsTheCommandsOfEachDeviceKind)
{
    struct Case {
        const char* kind;
        unsigned traits;
        std::int32_t objectKind;
        std::vector<std::uint32_t> commands;
    };
    // The DV row differs from the webcam by a 0xBEF in front. The HDV row has both camcorder
    // traits and does not send it, so HDV takes precedence over DV. The hybrid tuner gets an
    // analog object and the webcam's commands.
    const std::vector<Case> cases = {
        {"webcam", 0, kAnalogDeviceObject, {0x7D0, 0x819, 0x80E, 0x7DD, 0xBC7}},
        {"DV camcorder", fake::kDvCamcorder, kAnalogDeviceObject, {0xBEF, 0x7D0, 0x819, 0x80E, 0x7DD, 0xBC7}},
        {"HDV camcorder", fake::kDvCamcorder | fake::kHdvCamcorder, kAnalogDeviceObject,
         {0x7D0, 0x819, 0x80E, 0x7DD, 0xBC7}},
        {"digital tuner with crossbar audio", fake::kDigitalTuner | fake::kCrossbarAudio, kDigitalTunerObject,
         {0x7D0, 0x819, 0x80E, 0xFBB, 0xFB2, 0x818, 0x817, 0x7DD, 0xBC7}},
        {"hybrid tuner", fake::kHybridTuner, kAnalogDeviceObject, {0x7D0, 0x819, 0x80E, 0x7DD, 0xBC7}},
    };
    for (const Case& c : cases) {
        // A new script for each kind empties the call log, so the comparison does not see the
        // commands of the kind before.
        Script() = fake::Script{};
        Script().traits = {{u"Device", c.traits}};
        Script().optionFlags = 0x600;
        const VideoDeviceInfo camera = Camera(u"Device");
        const AudioDeviceInfo microphone = Microphone(u"Mic", 7);
        CDeviceList list;
        list.SetVideoRecords(&camera, 1);
        // The DV option and the crossbar flags are handed to the list before the open, because
        // they are sent while the device is being opened.
        list.SetDvOption(1);
        list.SetCrossbarAudioFlags(0, 1);
        VideoDeviceInfo* record = nullptr;
        list.GetVideoRecord(0, &record);
        CBaseControl* device = nullptr;
        EXPECT_EQ(list.OpenByName(record->displayName, &microphone, kNotifyMessage, 0, &device), 0) << c.kind;
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(list.GetObject(0), device);
        // The handle must belong to an object that the fake engine made; at() throws for an
        // unknown one.
        EXPECT_EQ(Script().objects.at(device->Handle()), c.objectKind) << c.kind;
        EXPECT_EQ(CommandIds(), c.commands) << c.kind;
        EXPECT_EQ(LastCall(cmd::kSetOpenOption).value[0], 0x30000);
        EXPECT_EQ(LastCall(cmd::kSetNotifyMessage).value[0], 0x465);
        EXPECT_EQ(LastCall(cmd::kOpenDevice).text, u"Device");
        EXPECT_EQ(LastCall(cmd::kOpenDevice).audioName, u"Mic");
        EXPECT_EQ(LastCall(cmd::kSetAudioInput).value[0], 7);
        // The same condition as in the table: the option is sent to a DV camcorder unless it is an
        // HDV one as well.
        if (c.traits & fake::kDvCamcorder && !(c.traits & fake::kHdvCamcorder)) {
            EXPECT_EQ(LastCall(cmd::kSetDvOption).value[0], 1);
        }
        if (c.traits & fake::kCrossbarAudio) {
            // The script starts with 0x600, which is 0x400 and 0x200. The flags 0 and 1 given to
            // the list leave 0x400 set and 0x200 cleared.
            EXPECT_EQ(Script().optionFlags, 0x400u) << "crossbar bits from the flags";
        }
    }
}

// Tells two failures apart. If the engine refuses the open, its answer is returned and the object
// exists; if no object can be made, the answer is 3 and the entry stays empty.
TEST_F(DeviceListTest, OpenReturnsTheEnginesAnswerAndFailsWhenNoObjectCanBeMade)
{
    VideoDeviceInfo camera = Camera(u"Cam");
    camera.audioInput = 3;  // the device's own input: no audio input is sent
    const AudioDeviceInfo microphone = Microphone(u"Mic");
    CDeviceList list;
    list.SetVideoRecords(&camera, 1);
    VideoDeviceInfo* record = nullptr;
    list.GetVideoRecord(0, &record);

    CBaseControl* device = nullptr;
    Script().results = {{cmd::kOpenDevice, 6}};
    EXPECT_EQ(list.OpenByName(record->displayName, &microphone, kNotifyMessage, 0, &device), 6);
    // A failed open still hands out the object, so the caller has to close it, as happens below.
    EXPECT_NE(device, nullptr);
    EXPECT_EQ(Count(cmd::kSetAudioInput), 0);
    // Closing empties the entry and releases the engine's object once. A second close with the
    // same address finds no entry and answers 0.
    EXPECT_EQ(list.CloseObject(device), 1);
    EXPECT_EQ(list.GetObject(0), nullptr);
    EXPECT_EQ(Script().released.size(), 1u);
    EXPECT_EQ(list.CloseObject(device), 0);

    Script().results.clear();
    Script().failInit = true;
    // A value that is not null and points to nothing, so the list must not read through what the
    // caller's slot held before.
    device = reinterpret_cast<CBaseControl*>(1);
    EXPECT_EQ(list.OpenByName(record->displayName, nullptr, kNotifyMessage, 0, &device), 3);
    EXPECT_EQ(list.GetObject(0), nullptr);

    // A null name is answered with 2, and a name without a matching entry with 1, here even though
    // the slot for the device is null.
    EXPECT_EQ(list.OpenByName(nullptr, nullptr, 0, 0, &device), 2);
    const CDeviceList empty;
    EXPECT_EQ(const_cast<CDeviceList&>(empty).OpenByName(u"Cam", nullptr, 0, 0, nullptr), 1);
}

TEST_F(DeviceListTest, TwoIdenticalCamerasOpenEachByItsOwnRecordAndByNameInTurn)
{
    // The display names are equal and just the second names differ, so the text of the name cannot
    // tell the cameras apart.
    const VideoDeviceInfo cameras[] = {Camera(u"Same Cam", u"usb-1"), Camera(u"Same Cam", u"usb-2")};
    CDeviceList list;
    list.SetVideoRecords(cameras, 2);
    VideoDeviceInfo* second = nullptr;
    list.GetVideoRecord(1, &second);

    // The second camera's own record opens the second camera.
    CBaseControl* device = nullptr;
    // The pointer passed is the name field inside the second record, and that selects the entry.
    // Passing a copy of the same text would open the first camera.
    ASSERT_EQ(list.OpenByName(second->displayName, nullptr, 0, 0, &device), 0);
    EXPECT_EQ(list.GetObject(1), device);
    EXPECT_EQ(list.GetObject(0), nullptr);
    EXPECT_EQ(list.FindRecordByObject(device), second);
    list.CloseObject(device);

    // A name alone: the first open takes the first entry, the second open the second, then none.
    CBaseControl* first = nullptr;
    // The literal lies outside the records, so the text is compared and the first entry without an
    // object is taken. With both entries in use the answer is 1, the same as for an unknown name.
    ASSERT_EQ(list.OpenByName(u"Same Cam", nullptr, 0, 0, &first), 0);
    ASSERT_EQ(list.OpenByName(u"Same Cam", nullptr, 0, 0, &device), 0);
    EXPECT_EQ(list.GetObject(0), first);
    EXPECT_EQ(list.GetObject(1), device);
    EXPECT_EQ(list.OpenByName(u"Same Cam", nullptr, 0, 0, &device), 1);
    EXPECT_EQ(list.FindObjectByName(u"Same Cam"), first);
}

TEST_F(DeviceListTest, LookupsAnswerMinusOneOrNothingWhenNoneMatches)
{
    const VideoDeviceInfo cameras[] = {Camera(u"Cam A", u"usb-1"), Camera(u"Cam B", u"usb-2")};
    const AudioDeviceInfo microphones[] = {Microphone(u"Mic 1"), Microphone(u"Mic 2")};
    CDeviceList list;
    EXPECT_EQ(list.FindAudioIndex(u"Mic 1"), -1);
    // A count of zero and a null array are both refused with 0; a list that was accepted gives 1.
    EXPECT_EQ(list.SetVideoRecords(cameras, 0), 0);
    EXPECT_EQ(list.SetVideoRecords(cameras, 2), 1);
    EXPECT_EQ(list.SetAudioRecords(nullptr, 2), 0);
    EXPECT_EQ(list.SetAudioRecords(microphones, 2), 1);

    EXPECT_EQ(list.FindVideoIndex(u"Cam B"), 1);
    EXPECT_EQ(list.FindVideoIndex(u"Cam C"), -1);
    EXPECT_EQ(list.FindVideoIndex(nullptr), -1);
    EXPECT_EQ(list.FindAudioIndex(u"Mic 2"), 1);
    EXPECT_EQ(list.FindAudioIndex(u"Mic 3"), -1);
    EXPECT_EQ(list.FindAudioIndex(nullptr), -1);

    VideoDeviceInfo* video = nullptr;
    AudioDeviceInfo* audio = nullptr;
    // The getters use different codes for the same mistake: an index past the end is 1 for video
    // and 2 for audio, while 2 from the video getter means a null slot. Both answer 0 on success.
    EXPECT_EQ(list.GetVideoRecord(2, &video), 1);
    EXPECT_EQ(video, nullptr);
    EXPECT_EQ(list.GetVideoRecord(0, nullptr), 2);
    EXPECT_EQ(list.GetAudioRecord(2, &audio), 2);
    EXPECT_EQ(list.GetAudioRecord(1, &audio), 0);
    EXPECT_EQ(FieldText(audio->displayName), u"Mic 2");
    EXPECT_EQ(list.GetObject(5), nullptr);

    // A device is free while an entry of its display name (or, failing that, its second name)
    // holds no object.
    EXPECT_TRUE(list.IsDeviceFree(Camera(u"Cam A")));
    // No entry is displayed as "Other", so the second name decides: "usb-2" belongs to "Cam B",
    // which is not open. With "usb-9" nothing matches, and an unknown device does not count as
    // free.
    EXPECT_TRUE(list.IsDeviceFree(Camera(u"Other", u"usb-2")));
    EXPECT_FALSE(list.IsDeviceFree(Camera(u"Other", u"usb-9")));
    CBaseControl* device = nullptr;
    list.GetVideoRecord(0, &video);
    list.OpenByName(video->displayName, nullptr, 0, 0, &device);
    // The entry is found by both of its names but now holds an object.
    EXPECT_FALSE(list.IsDeviceFree(Camera(u"Cam A", u"usb-1")));
    // An empty list has no entry that could match, so no device is free in it.
    EXPECT_FALSE(CDeviceList().IsDeviceFree(Camera(u"Cam A")));
}

TEST_F(DeviceListTest, NotificationsReachEveryOpenDeviceWithItsAddressAndTheCallback)
{
    // Static, because the callback is a plain function pointer and its lambda can capture nothing.
    // Static data also outlives the test, so it is cleared before use in case the test runs again
    // in the same process.
    static std::vector<std::pair<std::int32_t, std::uintptr_t>> events;
    events.clear();
    const EngineEventCallback callback = [](std::int32_t event, std::uintptr_t a, std::uintptr_t, std::uintptr_t,
                                            std::uintptr_t) {
        events.emplace_back(event, a);
        return 0;
    };
    const VideoDeviceInfo cameras[] = {Camera(u"Cam A"), Camera(u"Cam B"), Camera(u"Cam C")};
    CDeviceList list;
    list.SetVideoRecords(cameras, 3);
    CBaseControl* a = nullptr;
    CBaseControl* c = nullptr;
    list.OpenByName(u"Cam A", nullptr, 0, 0, &a);
    list.OpenByName(u"Cam C", nullptr, 0, 0, &c);
    // "Cam B" is not open and gets no event. The other two are reported in the order of the list,
    // each with the address of its own device object.
    EXPECT_EQ(list.ForwardMessage(kEventDeviceLost, callback), 0);
    EXPECT_EQ(events, (std::vector<std::pair<std::int32_t, std::uintptr_t>>{
                          {kEventDeviceLost, reinterpret_cast<std::uintptr_t>(a)},
                          {kEventDeviceLost, reinterpret_cast<std::uintptr_t>(c)}}));
}

TEST_F(DeviceListTest, TheBufferPairIsCopiedPartByPart)
{
    const VideoDeviceInfo tuner = Camera(u"Tuner");
    // A tuner with these traits is used because opening it sends the buffer pair, which is how the
    // test gets to see the stored copy.
    Script().traits = {{u"Tuner", fake::kDigitalTuner | fake::kCrossbarAudio}};
    CDeviceList list;
    list.SetVideoRecords(&tuner, 1);
    EXPECT_EQ(list.SetBufferPair(nullptr), 2);
    std::uint8_t a[] = {1, 2, 3};
    std::uint8_t b[] = {9};
    const BufferPair both{a, 3, b, 1};
    // Here each part has length zero, one with a null pointer and one with a valid one. Both count
    // as empty, so the parts stored by the call before must stay.
    const BufferPair emptyB{nullptr, 0, b, 0};
    EXPECT_EQ(list.SetBufferPair(&both), 0);
    EXPECT_EQ(list.SetBufferPair(&emptyB), 0);  // nothing to replace
    // The caller's array changes after the call. The device must still receive the 1, which proves
    // that the list keeps its own bytes.
    a[0] = 7;
    CBaseControl* device = nullptr;
    list.OpenByName(u"Tuner", nullptr, 0, 0, &device);
    // The log holds an address, so the pair is read while the list that owns the buffers still
    // exists.
    const auto* sent = reinterpret_cast<const BufferPair*>(LastCall(cmd::kSetBufferPair).raw[0]);
    ASSERT_EQ(sent->lengthA, 3u);
    EXPECT_EQ(sent->bufferA[0], 1);
    ASSERT_EQ(sent->lengthB, 1u);
    EXPECT_EQ(sent->bufferB[0], 9);
}
