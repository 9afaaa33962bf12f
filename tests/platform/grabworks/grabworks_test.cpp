// The device classifier: kinds from V4L2 capabilities, name matches and flags through the library.
#include "platform/grabworks/device_kinds.h"
#include "platform/grabworks/node_cache.h"
#include "platform/modules/modules.h"
#include "platform/shutterbox/api/grabworks_api.h"
#include "platform/win/utf16.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <utility>

using grabworks::DeviceKinds;
using shutterbox::V4l2Node;

namespace {

// Builds a node from the four properties that the cases below vary; the others keep their
// defaults.
V4l2Node Node(bool tuner, bool digital, bool analogInputs, bool audioInputs)
{
    V4l2Node node;
    node.hasTuner = tuner;
    node.digitalTuner = digital;
    node.analogInputs = analogInputs;
    node.audioInputs = audioInputs;
    return node;
}

// The library is loaded when the fixture is constructed, so SetUp only checks the result and stops
// the test with the loader's message if it failed. Each test has a fixture of its own and thus
// loads and closes the library itself.
class GrabworksLibrary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library) << library.error.toStdString(); }
    void TearDown() override { library.close(); }
    template <typename Fn>
    Fn fn(const char* name)
    {
        return library.function<Fn>(name);
    }
    modules::Library library = modules::LoadOurLibrary(QString::fromLatin1(grabworks::kLibraryFile));
};

}  // namespace

TEST(DeviceKinds, CapabilitiesDecideTheKind)
{
    // The rows show how the properties combine. Analogue inputs make a capture device only without
    // a tuner; beside an analogue tuner they make it a hybrid. Sound inputs count as a crossbar
    // only together with a tuner or analogue inputs, so the webcam in the last row has none.
    const struct {
        const char* device;
        V4l2Node node;
        bool digital, analogTuner, hybrid, capture, crossbar;
    } cases[] = {
        {"webcam", Node(false, false, false, false), false, false, false, false, false},
        {"composite grabber", Node(false, false, true, true), false, false, false, true, true},
        {"analogue TV card", Node(true, false, false, true), false, true, false, false, true},
        {"TV card with composite input", Node(true, false, true, false), false, true, true, false, false},
        {"digital TV stick", Node(true, true, false, false), true, false, false, false, false},
        {"webcam with sound inputs", Node(false, false, false, true), false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const DeviceKinds k = grabworks::KindsOf(c.node);
        EXPECT_EQ(k.digitalTuner, c.digital) << c.device;
        EXPECT_EQ(k.analogTuner, c.analogTuner) << c.device;
        EXPECT_EQ(k.hybridTuner, c.hybrid) << c.device;
        EXPECT_EQ(k.analogCapture, c.capture) << c.device;
        EXPECT_EQ(k.crossbarAudio, c.crossbar) << c.device;
    }
}

// Questions about devices reopen no node: a node is read when first seen and again only when
// udev reports that it changed.
TEST(NodeCache, ReadsANodeOnceAndAgainOnlyWhenUdevReportsAChange)
{
    std::vector<QString> present{"/dev/video0", "/dev/video2"};
    std::map<QString, int> reads;
    std::vector<grabworks::NodeChange> reported;
    // The cache gets its surroundings as three functions: one lists the paths present, one reads a
    // node and says whether it is to be kept, and one hands over the changes reported since the
    // last question. The test steers them through the local variables they capture.
    grabworks::NodeCache cache({
        [&] { return present; },
        [&](const QString& path, V4l2Node& node) {
            ++reads[path];
            node.path = path;
            node.card = "card of " + path;
            return path != "/dev/video2";  // a metadata node
        },
        [&] { return std::optional(std::exchange(reported, {})); },
    });
    const auto paths = [&] {
        QStringList out;
        for (const V4l2Node& node : cache.nodes()) out << node.path;
        return out;
    };
    // The refused node /dev/video2 is missing from the answers, yet it is read only once as well:
    // the cache remembers the refusal.
    for (int question = 0; question < 50; ++question) ASSERT_EQ(paths(), QStringList{"/dev/video0"});
    EXPECT_EQ(reads, (std::map<QString, int>{{"/dev/video0", 1}, {"/dev/video2", 1}}));

    present.push_back("/dev/video4");
    // The second field tells whether the node was removed. Here one node is new and a known one
    // has changed, so both are read.
    reported = {{"/dev/video4", false}, {"/dev/video0", false}};
    EXPECT_EQ(paths(), (QStringList{"/dev/video0", "/dev/video4"}));
    // `present` still lists /dev/video0, so the reported removal alone takes it out, without
    // another read.
    reported = {{"/dev/video0", true}};
    EXPECT_EQ(paths(), QStringList{"/dev/video4"});
    // /dev/video0 was read at first sight and after its change, the other two once each.
    EXPECT_EQ(reads, (std::map<QString, int>{{"/dev/video0", 2}, {"/dev/video2", 1}, {"/dev/video4", 1}}));
}

// The questions about kinds answer 0 for a name that fits no known device and for null. Taking
// sound is the exception: it is granted to an unknown name but not to an empty one.
TEST_F(GrabworksLibrary, AnUnknownNameIsAWebcamThatTakesSound)
{
    const std::u16string name = u"QZ Synthetic Camera";
    for (const char* question : {"GrabworksIsDigitalTuner", "GrabworksIsAnalogCapture", "GrabworksIsAnalogTuner",
                                 "GrabworksIsHybridTuner", "GrabworksIsDvCamcorder", "GrabworksIsHdvCamcorder",
                                 "GrabworksUsesCrossbarAudio"}) {
        auto ask = fn<grabworks::NameQuestionFn>(question);
        ASSERT_NE(ask, nullptr) << question;
        EXPECT_EQ(ask(name.c_str()), 0) << question;
        EXPECT_EQ(ask(nullptr), 0) << question;
    }
    auto takesAudio = fn<grabworks::NameQuestionFn>("GrabworksTakesAudio");
    EXPECT_NE(takesAudio(name.c_str()), 0);
    EXPECT_EQ(takesAudio(u""), 0);
}

TEST_F(GrabworksLibrary, NamesMatchTheDisplayOrSecondName)
{
    shutterbox::VideoDeviceInfo record{};
    win::CopyToField(record.displayName, shutterbox::kDeviceNameChars, QStringLiteral("HD Webcam"));
    win::CopyToField(record.secondName, shutterbox::kDeviceNameChars, QStringLiteral("usb-0000:00:14.0-1 /dev/video0"));
    auto matchNames = fn<grabworks::NamesMatchFn>("GrabworksMatchVideoNames");
    auto matchRecord = fn<grabworks::RecordMatchFn>("GrabworksMatchVideoRecord");
    auto matchAudio = fn<grabworks::NamesMatchFn>("GrabworksMatchAudioNames");
    // A name must equal one of the two names as a whole and in the same case: "HD Webcam 2" fails
    // although it begins with a right name. Empty and null names match nothing.
    const struct {
        const char16_t* name;
        bool matches;
    } cases[] = {{u"HD Webcam", true}, {u"usb-0000:00:14.0-1 /dev/video0", true}, {u"HD Webcam 2", false},
                 {u"hd webcam", false}, {u"", false}, {nullptr, false}};
    // The three functions must agree, whether they get the two names separately or inside the
    // record. Comparing with 0 first accepts any nonzero answer as a match.
    for (const auto& c : cases) {
        EXPECT_EQ(matchNames(c.name, record.displayName, record.secondName) != 0, c.matches);
        EXPECT_EQ(matchRecord(c.name, &record) != 0, c.matches);
        EXPECT_EQ(matchAudio(c.name, record.displayName, record.secondName) != 0, c.matches);
    }
    // The record's own address names it, as the device layer passes it.
    EXPECT_NE(matchRecord(record.displayName, &record), 0);
    // A null record is no match, even for a name that fitted above.
    EXPECT_EQ(matchRecord(u"HD Webcam", nullptr), 0);
}

TEST_F(GrabworksLibrary, SetsAndClearsFlagBits)
{
    // The last argument chooses between setting and clearing, and the other bits stay: 0x8002 with
    // 0x200 set is 0x8202, and clearing it gives 0x8002 again. Clearing 0x400, which is not set,
    // changes nothing.
    auto setFlag = fn<grabworks::SetFlagFn>("GrabworksSetFlag");
    EXPECT_EQ(setFlag(0x8002u, 0x200u, 1), 0x8202u);
    EXPECT_EQ(setFlag(0x8202u, 0x200u, 0), 0x8002u);
    EXPECT_EQ(setFlag(0x8002u, 0x400u, 0), 0x8002u);
}
