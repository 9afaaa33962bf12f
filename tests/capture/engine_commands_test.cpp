// The engine binding and the command wrappers: every parameter shape reaches the engine as the
// command table says and its answer comes back; without the engine library each command gives its
// fixed answer and nothing is called.
#include "capture/device_control.h"
#include "capture/device_info.h"
#include "capture/device_manager.h"
#include "tests/capture/fake_engine_fixture.h"

#include <QTemporaryDir>

#include <functional>

using namespace shutterbox;
using namespace capturetest;

namespace {

// The objects that a case sends through.
struct Objects {
    // The cases receive these objects by reference, so one table serves both for objects bound to
    // the engine and for objects made without it.
    CWebCam webcam;
    CAnalogTuner tuner;
    CDeviceInfo enumerator;
};

// One row holds a command, the call that sends it and the two expected answers. Answers are
// widened to double so that integers, floats and 64-bit numbers share a column; the largest, 42 <<
// 33 = 360777252864, is still exact in a double.
struct ShapeCase {
    // Labels failures. "v" is an input passed by value, "&v" one passed by address, and "o" an
    // output slot. "R" hands back the engine's result, 5, and "O" the slot's content, 42. A number
    // after the semicolon is the answer without the engine.
    const char* shape;
    std::uint32_t id;
    std::function<double(Objects&)> send;  // the wrapper's answer
    // Unused places stay 0 and an output slot takes none, so a command with one input of 77 is
    // expected as 77, 0, 0.
    std::array<std::int64_t, 3> received;  // what the engine read
    double answerWithEngine;               // the engine answers 5 and fills its output slot with 42
    double answerWithoutEngine;
};

const std::vector<ShapeCase>& ShapeCases()
{
    // Built once and shared by the runs with and without the engine. The row marked "N" sends a
    // command that returns nothing, so its lambda yields -7 after the call; the row marked "Z"
    // gives 0 although the engine answers 5.
    static const std::vector<ShapeCase> cases = {
        {"- R", 0x7D1, [](Objects& o) { return o.webcam.Send<cmd::kDevice0x7D1>(); }, {0, 0, 0}, 5, 1},
        {"- R; 2", 0x7F2, [](Objects& o) { return o.webcam.Send<cmd::kDevice0x7F2>(); }, {0, 0, 0}, 5, 2},
        {"v R", 0x7D2, [](Objects& o) { return o.webcam.Send<cmd::kDevice0x7D2>(77); }, {77, 0, 0}, 5, 1},
        {"&v R", 0x7D7, [](Objects& o) { return o.webcam.Send<cmd::kDevice0x7D7>(-3); }, {-3, 0, 0}, 5, 1},
        {"v v v R", 0x806, [](Objects& o) { return o.webcam.Send<cmd::kDevice0x806>(1, 2, 3); }, {1, 2, 3}, 5, 1},
        {"&v &v &v R", 0xBDD, [](Objects& o) { return o.webcam.Send<cmd::kAnalog0xBDD>(4, 5, 6); }, {4, 5, 6}, 5, 1},
        {"&v v v R", 0xBDE, [](Objects& o) { return o.webcam.Send<cmd::kAnalog0xBDE>(7, 8, 9); }, {7, 8, 9}, 5, 1},
        {"&v? R (value)", 0x825, [](Objects& o) { return o.tuner.Send<cmd::kDigitalTuner0x825>(9); }, {9, 0, 0}, 5, 1},
        {"&p R", 0xBEE, [](Objects& o) { return o.webcam.Send<cmd::kShowPropertyPage>(std::uintptr_t{0x123456789}); },
         {0x123456789, 0, 0}, 5, 1},
        {"o O; 0", 0x7FE, [](Objects& o) { return o.webcam.Send<cmd::kDevice0x7FE>(); }, {0, 0, 0}, 42, 0},
        {"o O; -1", 0xBC8, [](Objects& o) { return o.webcam.Send<cmd::kAnalog0xBC8>(); }, {0, 0, 0}, 42, -1},
        {"o O; 2", 0x7E7, [](Objects& o) { return o.tuner.Send<cmd::kTuner0x7E7>(); }, {0, 0, 0}, 42, 2},
        {"o float O; 0.0", 0x816, [](Objects& o) { return o.webcam.Send<cmd::kDevice0x816>(); }, {0, 0, 0}, 42.0, 0},
        {"o 64-bit O; 0", 0x7EE, [](Objects& o) { return double(o.webcam.Send<cmd::kDevice0x7EE>()); }, {0, 0, 0},
         double(std::int64_t{42} << 33), 0},
        {"o &v O", 0xBCD, [](Objects& o) { return o.tuner.Send<cmd::kAnalogSignal>(0); }, {0, 0, 0}, 42, 1},
        {"&v Z; 2", 0x7E6, [](Objects& o) { return o.tuner.Send<cmd::kTuner0x7E6>(11); }, {11, 0, 0}, 0, 2},
        {"&v &v N", 0x7ED, [](Objects& o) { return o.webcam.Send<cmd::kSetRecordContainer>(21, 0), -7.0; }, {21, 0, 0},
         -7, -7},
        {"&v &v B; false", 0x0, [](Objects& o) { return double(o.enumerator.Send<cmd::kRefreshDevices>(1, 1)); },
         {1, 1, 0}, 0, 0},
        {"&v &v &v R; 2 (teletext)", 0x7E4,
         [](Objects& o) { return o.tuner.CreateTeletext()->ShowPage(0x123, 0x4, 1); }, {0x123, 0x4, 1}, 5, 2},
    };
    return cases;
}

}  // namespace

class EngineCommandsTest : public FakeEngineTest {};

TEST_F(EngineCommandsTest, EveryParameterShapeReachesTheEngineAndItsAnswerComesBack)
{
    Objects objects;
    for (const ShapeCase& c : ShapeCases()) {
        // Cleared for each row, so that exactly one call may follow and index 0 is the row's own
        // command. The teletext row makes another object on the way, and that must not count as a
        // command.
        Script().calls.clear();
        // Both assignments replace the whole map, so no scripted answer of an earlier row remains.
        Script().results = {{c.id, 5}};
        Script().outputs = {{c.id, 42}};
        EXPECT_EQ(c.send(objects), c.answerWithEngine) << c.shape;
        // Stops the test when nothing was sent, because the next checks read the first element.
        ASSERT_EQ(Script().calls.size(), 1u) << c.shape;
        EXPECT_EQ(Script().calls[0].command, c.id) << c.shape;
        EXPECT_EQ(Script().calls[0].value, c.received) << c.shape;
    }
}

TEST_F(EngineCommandsTest, InputsGoByAddressOfTheirDocumentedWidthAndZeroMayGoAsNoAddress)
{
    CWebCam webcam;
    CDigitalTuner tuner;
    webcam.Send<cmd::kSetFrameRate>(12.5);
    // 12.5 has an exact binary form, so comparing for equality holds whichever floating width
    // carried it.
    EXPECT_EQ(LastCall(cmd::kSetFrameRate).real, 12.5);
    tuner.Send<cmd::kDigitalTuner0x825>(0);
    // raw holds the parameter as passed, so 0 here means a null address. The table sends 9 through
    // the same command, and there the engine reads the value 9.
    EXPECT_EQ(LastCall(cmd::kDigitalTuner0x825).raw[0], 0u);
    // The object's own handle goes with every command.
    EXPECT_EQ(LastCall(cmd::kDigitalTuner0x825).handle, tuner.Handle());
}

TEST_F(EngineCommandsTest, WithoutTheEngineLibraryEveryCommandGivesItsFixedAnswerAndNothingIsCalled)
{
    QTemporaryDir empty;
    // Points the device layer at a folder without the library before the objects below are made.
    capture::SetOutsideLibraryFolder(empty.path());
    {
        // The inner block destroys these objects and the manager before the last checks, so a
        // release by a destructor would be noticed too.
        Objects objects;
        EXPECT_FALSE(objects.webcam.HasEngine());
        EXPECT_EQ(objects.webcam.Handle(), 0u);
        for (const ShapeCase& c : ShapeCases()) EXPECT_EQ(c.send(objects), c.answerWithoutEngine) << c.shape;
        EXPECT_EQ(objects.webcam.Send<cmd::kInitDevice>(), 1);
        // The fixed answers differ by command: 1 for the initialisation above, 2 here and 0 for
        // the running graph. A caller cannot test for one common error value.
        EXPECT_EQ(objects.webcam.Send<cmd::kOpenDevice>(nullptr, nullptr), 2);
        EXPECT_EQ(objects.webcam.Send<cmd::kGraphRunning>(), 0);
        EXPECT_EQ(objects.webcam.SetRecordFile(u"/tmp/a.mp4"), 2);
        // Without the engine the path is not kept, whereas with the engine it is kept even when
        // refused.
        EXPECT_TRUE(objects.webcam.GetRecordFileName().isEmpty());
        EXPECT_EQ(objects.webcam.SetBitRates(0, 9, 9), 1);
        // Starts at 5 to show that the output is overwritten with 0 and not left alone.
        std::uint32_t rate = 5;
        EXPECT_EQ(objects.webcam.GetBitRate(&rate), 0);
        EXPECT_EQ(rate, 0u);

        CDeviceManager manager;
        EXPECT_EQ(manager.EnumDevices(0), 1);
        EXPECT_EQ(manager.GetVideoDeviceCount(), 0);
        EXPECT_EQ(manager.OpenDevice(0, 0, 0), win::E_FAIL);
    }
    // Script() holds its own handle to the fake library, so the record stays readable while the
    // device layer looks in the empty folder.
    EXPECT_TRUE(Script().calls.empty());
    EXPECT_TRUE(Script().released.empty());
}

TEST_F(EngineCommandsTest, EachObjectIsMadeWithItsKindAndReleasedWithTheSameKindAndHandle)
{
    struct Made {
        std::uintptr_t handle;
        std::int32_t kind;
    };
    std::vector<Made> made;
    {
        CWebCam webcam;
        CAnalogTuner analogTuner;
        CDigitalTuner digitalTuner;
        CDV dv;
        CDeviceInfo enumerator;
        // Copied while the objects live, because the script's own table is empty once they are
        // gone.
        for (const auto& [handle, kind] : Script().objects) made.push_back({handle, kind});
        EXPECT_EQ(Script().objects.at(webcam.Handle()), kAnalogDeviceObject);
        EXPECT_EQ(Script().objects.at(analogTuner.Handle()), kAnalogDeviceObject);
        EXPECT_EQ(Script().objects.at(digitalTuner.Handle()), kDigitalTunerObject);
        EXPECT_EQ(Script().objects.at(dv.Handle()), kAnalogDeviceObject);
        // The table is looked up by handle, so five entries also mean five different handles.
        EXPECT_EQ(Script().objects.size(), 5u);
    }
    EXPECT_TRUE(Script().objects.empty());
    ASSERT_EQ(Script().released.size(), made.size());
    // Released entries hold the kind first and the handle second, the reverse of the table of
    // living objects.
    for (const auto& [kind, handle] : Script().released) {
        const auto releasedHandle = handle;  // a lambda cannot capture a structured binding under clang 14
        const auto it =
            std::find_if(made.begin(), made.end(), [&](const Made& m) { return m.handle == releasedHandle; });
        ASSERT_NE(it, made.end());
        EXPECT_EQ(it->kind, kind);
    }

    // An object that the engine could not make is never released.
    Script().failInit = true;
    // Forgets the five releases above, so that the check below sees the failed object alone.
    Script().released.clear();
    { CWebCam webcam; }
    EXPECT_TRUE(Script().released.empty());
}

TEST_F(EngineCommandsTest, RecordFileAndRecordingKeepWhatTheEngineAccepted)
{
    CWebCam webcam;
    // The engine's verdict on the path is passed on; the path is kept all the same.
    Script().results = {{cmd::kSetRecordFile, 4}};
    EXPECT_EQ(webcam.SetRecordFile(u"/videos/a.mp4"), 4);
    EXPECT_EQ(LastCall(cmd::kSetRecordFile).text, u"/videos/a.mp4");
    EXPECT_EQ(webcam.GetRecordFileName(), "/videos/a.mp4");

    // A refused switch changes neither the state nor the name.
    Script().results = {{cmd::kSetRecording, 3}};
    EXPECT_EQ(webcam.SetRecording(1, u"/videos/b.mp4"), 3);
    EXPECT_EQ(webcam.GetRecordingState(), 0);
    EXPECT_EQ(webcam.GetRecordFileName(), "/videos/a.mp4");

    // Switched on in a running graph.
    Script().results.clear();
    ASSERT_EQ(webcam.Send<cmd::kStartRecordGraph>(0), 0);
    EXPECT_EQ(webcam.SetRecording(1, u"/videos/b.mp4"), 0);
    EXPECT_EQ(LastCall(cmd::kSetRecording).value[0], 1);
    EXPECT_EQ(LastCall(cmd::kSetRecording).text, u"/videos/b.mp4");
    EXPECT_EQ(webcam.GetRecordingState(), 1);
    EXPECT_EQ(webcam.GetRecordFileName(), "/videos/b.mp4");
    // Switching off passes no file. The name of the last recording must survive this, so that it
    // can still be asked for afterwards.
    EXPECT_EQ(webcam.SetRecording(0, nullptr), 0);
    EXPECT_EQ(webcam.GetRecordingState(), 0);
    EXPECT_EQ(webcam.GetRecordFileName(), "/videos/b.mp4");

    EXPECT_EQ(webcam.SetBitRates(0, 3840000, 3840000), 0);
    EXPECT_EQ(LastCall(cmd::kSetBitRates).value, (std::array<std::int64_t, 3>{0, 3840000, 3840000}));
    std::uint32_t rate = 0;
    EXPECT_EQ(webcam.GetBitRate(&rate), 0);
    // Both rates were set to the same number, so this shows that the output is filled but not
    // which of the two is reported.
    EXPECT_EQ(rate, 3840000u);
    // A null output pointer is answered with 1, where the call above gave 0.
    EXPECT_EQ(webcam.GetBitRate(nullptr), 1);
}
