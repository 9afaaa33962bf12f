// The device manager drives a webcam: the exact commands of opening, preview, recording and stopping
// under each record type, recording switched to a new file, the preview's own file, and closing a
// device that records.
#include "capture/device_manager.h"
#include "platform/win/utf16.h"
#include "shell/common/suite_folders.h"
#include "tests/capture/fake_engine_fixture.h"

#include <QFile>
#include <QWidget>

#include <sstream>

using namespace shutterbox;
using namespace capturetest;


// Drives a device manager against a scripted engine and checks the commands that arrive there,
// often as one string of hexadecimal ids. A test usually opens a camera through OpenCamera, calls
// the manager, then reads the new commands with Sent and the arguments of a chosen one with
// LastCall. Both read the call list in the shared script, but Sent also moves a mark, so the order
// of looks matters: without a look before a step, the earlier commands land in the next expected
// string. OpenCamera stores the record type before it makes the manager.
class DeviceManagerTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        // The base step replaces the whole script with an empty one, so the cameras and the format
        // have to be filled in after it.
        FakeEngineTest::SetUp();
        Script().video = {Camera(u"Cam A"), Camera(u"Cam B")};
        Script().formats = {{640, 480}};
    }

    // The ids of the commands sent since the last look (or since the calls were cleared), in
    // hexadecimal.
    std::string Sent()
    {
        const std::vector<fake::Call>& calls = Script().calls;
        // A list shorter than the mark means the calls were cleared, so reading starts at the
        // front again: with a mark of 13 and 2 calls present, both are listed.
        if (seen > calls.size()) seen = 0;
        std::ostringstream out;
        for (std::size_t i = seen; i < calls.size(); ++i) out << (i > seen ? " " : "") << std::hex << std::uppercase << calls[i].command;
        // The mark moves to the end even when the caller drops the string, which is how a bare
        // Sent() discards the commands of a setup step.
        seen = calls.size();
        return out.str();
    }

    // A manager under the record type with the first camera open.
    std::unique_ptr<CDeviceManager> OpenCamera(unsigned recordType)
    {
        SetConf("Record/Win7Type", recordType);
        QFile::remove(CDeviceConfigInfoMgr().FilePath());  // no format chosen yet
        auto manager = std::make_unique<CDeviceManager>();
        manager->EnumDevices(0);
        // Drops the commands of the enumeration, so that the string below holds those of opening
        // alone.
        Sent();
        // EXPECT is used here because a gtest ASSERT returns without a value and does not compile
        // in a function that returns one.
        EXPECT_EQ(manager->OpenDevice(0, 0, 0), win::S_OK);
        EXPECT_EQ(Sent(), "7D0 819 80E 7DD 818 BF2 BF8 BF2 BF8 BD3 BD1 BD8 817");
        return manager;
    }

    std::size_t seen = 0;
};

TEST_F(DeviceManagerTest, SwitchedRecordingRunsInsideTheRecordCapableGraph)
{
    auto manager = OpenCamera(kRecordMp4);
    ASSERT_TRUE(manager->StartPreview(0));
    // 7FD asks whether the graph runs, and 7ED sets the container. The FCE near the end is the
    // recording switch, sent as off: the graph that can record already runs during the preview
    // while nothing is recorded, so a later start needs one command.
    EXPECT_EQ(Sent(), "7FD 7DF BF2 BF8 BD3 BD1 BD8 7ED 7EF FCE 82B FD6 FD5");
    EXPECT_EQ(LastCall(cmd::kSetRecordContainer).value, (std::array<std::int64_t, 3>{21, 0, 0}));
    EXPECT_EQ(LastCall(cmd::kSetBitRates).value, (std::array<std::int64_t, 3>{0, 3840000, 3840000}));
    EXPECT_EQ(LastCall(cmd::kSetFrameRate).real, 20.0);
    EXPECT_EQ(LastCall(cmd::kSetRecording).value[0], 0);
    EXPECT_FALSE(manager->IsRecording(0));

    // Preview already runs: nothing but the question.
    Sent();
    EXPECT_TRUE(manager->StartPreview(0));
    EXPECT_EQ(Sent(), "7FD");

    ASSERT_TRUE(manager->StartRecord(0, u"/videos/one.mp4"));
    EXPECT_EQ(Sent(), "FCE");
    EXPECT_EQ(LastCall(cmd::kSetRecording).text, u"/videos/one.mp4");
    EXPECT_TRUE(manager->IsRecording(0));
    Sent();

    // The recording goes on in a new file: switched off and on, the graph keeps running.
    ASSERT_TRUE(manager->StopRecord(0));
    ASSERT_TRUE(manager->StartRecord(0, u"/videos/two.mp4"));
    // One FCE switches off and the other on. No graph is stopped or set up between the two files,
    // unlike under the other two record types.
    EXPECT_EQ(Sent(), "FCE FCE");
    EXPECT_EQ(manager->GetRecordFileName(0), "/videos/two.mp4");
    ASSERT_TRUE(manager->StopRecord(0));
    EXPECT_EQ(Sent(), "FCE");
    EXPECT_EQ(LastCall(cmd::kSetRecording).value[0], 0);
    EXPECT_FALSE(manager->IsRecording(0));
}

TEST_F(DeviceManagerTest, OneGraphPerRecordingStopsThePreviewToRecord)
{
    auto manager = OpenCamera(kRecordPerRecordingGraph);
    ASSERT_TRUE(manager->StartPreview(0));
    EXPECT_EQ(Sent(), "7FD 7DF BF2 BF8 BD3 BD1 BD8 7DE 82B FD6 FD5");
    EXPECT_EQ(LastCall(cmd::kStartPreviewGraph).value, (std::array<std::int64_t, 3>{0, 1, 0}));
    EXPECT_EQ(LastCall(cmd::kSetBitRates).value[1], 1536000);

    ASSERT_TRUE(manager->StartRecord(0, u"/videos/clip.wmv"));
    // 7DF ends the preview graph, the five setup commands run again, and then the container and
    // the file are set before the graph starts. No FCE appears, because here the running graph
    // itself is the recording.
    EXPECT_EQ(Sent(), "7DF BF2 BF8 BD3 BD1 BD8 7ED 7EC 7EF");
    EXPECT_EQ(LastCall(cmd::kSetRecordContainer).value[0], 11);
    EXPECT_EQ(LastCall(cmd::kSetRecordFile).text, u"/videos/clip.wmv");
    EXPECT_TRUE(manager->IsRecording(0));
    Sent();

    ASSERT_TRUE(manager->StopRecord(0));
    // Stopping ends the record graph with 7F0 and brings the preview back without a call to
    // StartPreview, so the setup commands are repeated once more.
    EXPECT_EQ(Sent(), "7F0 BF2 BF8 BD3 BD1 BD8 7DE");
    EXPECT_EQ(LastCall(cmd::kStopRecordGraph).value[0], 1);

    ASSERT_TRUE(manager->StopPreview(0));
    // The answer to 7FD leads on to 7DF, which confirms that the preview was running again after
    // the recording.
    EXPECT_EQ(Sent(), "7FD 7DF");
    EXPECT_EQ(LastCall(cmd::kStopPreviewGraph).value, (std::array<std::int64_t, 3>{1, 1, 0}));
}

TEST_F(DeviceManagerTest, ContinuousCaptureKeepsThePreviewsFileOnlyWhenItBecameARecording)
{
    auto manager = OpenCamera(kRecordContinuous);
    ASSERT_TRUE(manager->StartPreview(0));
    // The preview runs a graph that writes from the start, so a file is set although no recording
    // was asked for. The file (7EC) comes before the container (7ED) here, the reverse of the
    // order used with one graph per recording.
    EXPECT_EQ(Sent(), "7FD 7DF BF2 BF8 BD3 BD1 BD8 7EC 7ED 7EF 82B FD6 FD5");
    // The manager picks this path itself, so the test has to read it back from the command sent to
    // the engine.
    const QString previewFile = win::FromUtf16(LastCall(cmd::kSetRecordFile).text.c_str());
    EXPECT_TRUE(previewFile.startsWith(GetMyVideosFolder() + "/"));
    EXPECT_TRUE(previewFile.endsWith(".wmv"));
    EXPECT_EQ(LastCall(cmd::kSetRecordContainer).value[0], 24);

    // Stopped without a recording: the preview's file goes.
    ASSERT_TRUE(testsupport::WriteFile(previewFile, "frames"));
    ASSERT_TRUE(manager->StopPreview(0));
    // The preview is stopped with the command for a record graph, 7F0, and not with 7DF, because a
    // record graph is what runs.
    EXPECT_EQ(Sent(), "7FD 7F0");
    EXPECT_FALSE(QFile::exists(previewFile));

    ASSERT_TRUE(manager->StartPreview(0));
    const QString recordedFile = win::FromUtf16(LastCall(cmd::kSetRecordFile).text.c_str());
    ASSERT_TRUE(testsupport::WriteFile(recordedFile, "frames"));
    Sent();
    // The caller's path is not used: the switch goes out with a null file, and the manager then
    // reports the preview's file as the recording.
    ASSERT_TRUE(manager->StartRecord(0, u"/ignored.wmv"));
    EXPECT_EQ(Sent(), "FCE");
    EXPECT_EQ(LastCall(cmd::kSetRecording).raw[1], 0u) << "the preview's own file is the recording";
    EXPECT_EQ(manager->GetRecordFileName(0), recordedFile);

    ASSERT_TRUE(manager->StopRecord(0));
    // The recording ends with its graph, and a whole new preview starts, with the same sequence as
    // the first one.
    EXPECT_EQ(Sent(), "7F0 7FD 7DF BF2 BF8 BD3 BD1 BD8 7EC 7ED 7EF 82B FD6 FD5");
    // The new preview must write to another path, or it would overwrite the recording just
    // finished.
    EXPECT_NE(win::FromUtf16(LastCall(cmd::kSetRecordFile).text.c_str()), recordedFile);
    EXPECT_FALSE(manager->IsRecording(0));
    manager->StopPreview(0);
    // The last StopPreview may remove the new preview's file but not the earlier one, which became
    // a recording.
    EXPECT_TRUE(QFile::exists(recordedFile));
}

TEST_F(DeviceManagerTest, ClosingOrDroppingADeviceThatRecordsStopsTheRecordingFirst)
{
    struct Case {
        unsigned recordType;
        std::uint32_t stopCommand;
    };
    // Pairs each record type with the command that ends its recording: the switch for MP4, the end
    // of the graph for the other two. With three ways of dropping the device this makes nine runs.
    for (const Case c : {Case{kRecordMp4, cmd::kSetRecording}, Case{kRecordPerRecordingGraph, cmd::kStopRecordGraph},
                         Case{kRecordContinuous, cmd::kStopRecordGraph}}) {
        for (const char* way : {"close", "delete", "enumerate anew"}) {
            Script().calls.clear();
            Script().released.clear();
            auto manager = OpenCamera(c.recordType);
            ASSERT_TRUE(manager->StartPreview(0));
            ASSERT_TRUE(manager->StartRecord(0, u"/videos/clip.mp4"));
            // The last call comes from StartRecord, so its handle is that of the recording device.
            // It is taken before the calls are cleared.
            const std::uintptr_t handle = Script().calls.back().handle;
            Script().calls.clear();
            // The std::string makes this a comparison of text; two const char pointers would
            // compare addresses.
            if (way == std::string("close")) EXPECT_EQ(manager->CloseDevice(0), 1);
            else if (way == std::string("delete")) manager.reset();
            else manager->EnumDevices(1);
            ASSERT_FALSE(Script().calls.empty()) << c.recordType << " " << way;
            const fake::Call stop = LastCall(c.stopCommand);
            EXPECT_EQ(stop.handle, handle);
            // The value depends on the command: the switch carries 0 for off, while the end of the
            // graph carries 1.
            EXPECT_EQ(stop.value[0], c.stopCommand == cmd::kSetRecording ? 0 : 1) << c.recordType << " " << way;
            // The second half of a released entry is the handle. For "close" and "enumerate anew"
            // the manager still lives here, so its destructor cannot be what released the device.
            EXPECT_NE(std::find_if(Script().released.begin(), Script().released.end(),
                                   [&](const auto& r) { return r.second == handle; }),
                      Script().released.end())
                << c.recordType << " " << way;
        }
    }
}

TEST_F(DeviceManagerTest, RecordTimeComesFromTheManagerWhileRecordingAndFromTheEngineWhileItWrites)
{
    auto manager = OpenCamera(kRecordMp4);
    // The odd start value 77 shows later that a refused question leaves both outputs untouched.
    std::uint32_t start = 77;
    std::uint32_t now = 77;
    EXPECT_FALSE(manager->GetRecordTime(0, &start, &now)) << "no graph runs";
    EXPECT_FALSE(manager->GetRecordTime(0, nullptr, &now));
    EXPECT_FALSE(manager->GetRecordTime(1, &start, &now)) << "not open";
    manager->StartPreview(0);
    EXPECT_FALSE(manager->GetRecordTime(0, &start, &now)) << "the preview writes nothing";
    EXPECT_EQ(start, 77u);
    EXPECT_EQ(now, 77u);

    manager->StartRecord(0, u"/videos/a.mp4");
    EXPECT_TRUE(manager->GetRecordTime(0, &start, &now));
    // The subtraction is unsigned, so a start later than now fails as well: 5 - 10 wraps to
    // 4294967291.
    EXPECT_LE(now - start, 10000u);
    EXPECT_NE(start, 77u);

    // Continuous capture: the preview's own file is being written, and the engine times it.
    manager = OpenCamera(kRecordContinuous);
    manager->StartPreview(0);
    EXPECT_TRUE(manager->GetRecordTime(0, &start, &now));
    EXPECT_EQ(start, 1000u);
    EXPECT_EQ(now, 4000u);
}

// After every step of a preview restarted before and during a recording, the manager reports what
// the engine does: whether it records and, only while something is written, the record time.
TEST_F(DeviceManagerTest, RestartedPreviewEndsTheRecordingAndARecordingCanStartAgain)
{
    for (const unsigned type : {kRecordPerRecordingGraph, kRecordMp4, kRecordContinuous}) {
        SCOPED_TRACE(type);
        Script().graphs.clear();
        auto manager = OpenCamera(type);
        const bool previewWrites = type == kRecordContinuous;  // into its temporary file
        // Checks both answers after a step. An idle preview gives no record time under two of the
        // types, but does under continuous capture, where the temporary file is being written.
        const auto expectState = [&](const char* step, bool recording) {
            std::uint32_t start = 0, now = 0;
            EXPECT_EQ(manager->IsRecording(0), recording) << step;
            EXPECT_EQ(manager->GetRecordTime(0, &start, &now), recording || previewWrites) << step;
            if (recording) {
                EXPECT_NE(start, Script().recordStart) << step << ": the manager's own start time";
            }
        };
        ASSERT_TRUE(manager->StartPreview(0));
        expectState("preview", false);
        ASSERT_TRUE(manager->RestartPreview(0));
        expectState("preview restarted", false);
        ASSERT_TRUE(manager->StartRecord(0, u"/videos/first.wmv"));
        expectState("recording", true);
        // There is no StopRecord before this restart: the restart alone must end the recording and
        // leave the manager ready for another.
        ASSERT_TRUE(manager->RestartPreview(0));
        expectState("restarted while recording", false);
        ASSERT_TRUE(manager->StartRecord(0, u"/videos/second.wmv"));
        expectState("recording again", true);
        ASSERT_TRUE(manager->StopRecord(0));
        expectState("stopped", false);
    }
}

TEST_F(DeviceManagerTest, ClosingAPreviewOfOneGraphPerRecordingStopsNoRecording)
{
    auto manager = OpenCamera(kRecordPerRecordingGraph);
    ASSERT_TRUE(manager->StartPreview(0));
    EXPECT_FALSE(manager->IsRecording(0));
    // Cleared so that the count below covers the closing alone.
    Script().calls.clear();
    EXPECT_EQ(manager->CloseDevice(0), 1);
    EXPECT_EQ(Count(cmd::kStopRecordGraph), 0);
}

TEST_F(DeviceManagerTest, ThePreviewsTemporaryFileGoesWhenTheDevicesAreDropped)
{
    for (const char* way : {"enumerate anew", "delete"}) {
        auto manager = OpenCamera(kRecordContinuous);
        ASSERT_TRUE(manager->StartPreview(0));
        const QString previewFile = win::FromUtf16(LastCall(cmd::kSetRecordFile).text.c_str());
        ASSERT_TRUE(testsupport::WriteFile(previewFile, "frames"));
        if (way == std::string("delete")) manager.reset();
        else manager->EnumDevices(1);
        // After "enumerate anew" the manager is still alive, so the enumeration itself must have
        // removed the file.
        EXPECT_FALSE(QFile::exists(previewFile)) << way;
    }
}

TEST_F(DeviceManagerTest, OpeningIntoAWindowFitsThePictureAndAFailedOpenLeavesNothingOpen)
{
    SetConf("Record/Win7Type", kRecordMp4);
    CDeviceManager manager;
    manager.EnumDevices(0);
    QWidget window;
    window.resize(320, 200);
    window.move(50, 60);
    Script().calls.clear();
    ASSERT_EQ(manager.OpenDevice(reinterpret_cast<WindowHandle>(&window), 1, 1), win::S_OK);
    const fake::Call rect = LastCall(cmd::kSetVideoWindowRect);
    // The picture starts at 0, 0 although the window was moved to 50, 60: the rectangle is
    // relative to the window and takes just its size, 320 by 200.
    EXPECT_EQ(rect.pan.left, 0);
    EXPECT_EQ(rect.pan.top, 0);
    EXPECT_EQ(rect.value[1], 320);
    EXPECT_EQ(rect.value[2], 200);
    EXPECT_EQ(LastCall(cmd::kSetVideoWindow).raw[0], reinterpret_cast<std::uintptr_t>(&window));
    EXPECT_EQ(LastCall(cmd::kOpenDevice).text, u"Cam B");

    // From here the engine answers 5 to the open command, which the manager must turn into E_FAIL.
    Script().results = {{cmd::kOpenDevice, 5}};
    Script().released.clear();
    EXPECT_EQ(manager.OpenDevice(0, 0, 0), win::E_FAIL);
    EXPECT_EQ(Script().released.size(), 1u);
    EXPECT_FALSE(manager.StartPreview(0));
    EXPECT_EQ(manager.OpenDevice(0, 9, 0), win::E_FAIL);
}

TEST_F(DeviceManagerTest, TheCurrentDeviceIsFoundByItsStoredNameIgnoringCase)
{
    CDeviceManager manager;
    EXPECT_EQ(manager.GetCurrentDeviceIndex(), 0);
    manager.EnumDevices(0);
    CDeviceConfigInfoMgr config;
    // "cam b" is the telling case, since index 0 is also the answer for a name that matches no
    // camera, such as "Cam C".
    for (const auto& [stored, index] : std::vector<std::pair<std::u16string, int>>{
             {u"cam b", 1}, {u"CAM A", 0}, {u"Cam C", 0}, {u"", 0}}) {
        // The name is stored through a separate configuration object, and the manager has to pick
        // it up without a new enumeration.
        config.SetCurrentDevName(stored.c_str());
        EXPECT_EQ(manager.GetCurrentDeviceIndex(), index) << QString::fromStdU16String(stored).toStdString();
    }
}
