// Recordings of the emulated camera with a real PulseAudio source: every record type at the
// camera's size with the microphone's sine in its sound track; the camera unplugged, or the
// microphone unloaded, while recording; a muted microphone.
#include "tests/platform/shutterbox/emulated_devices_fixture.h"
#include "tests/platform/shutterbox/media_probe.h"

#include <QTemporaryDir>

using namespace testsupport;
namespace cmd = shutterbox::cmd;

namespace {

struct RecordCase {
    std::int32_t type;
    const char* file;
    const char* video;
    const char* audio;
};

void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << "type " << c.type << " " << c.file;
}

class EmulatedRecordingTest : public EmulatedDevicesTest {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Starts writing `file` as the device layer does for the record type, at 640 x 480.
    void startRecording(std::int32_t type, const QString& file)
    {
        ASSERT_EQ(engine.sendValues(device, cmd::kSetFrameSize, 640, 480), 0);
        ASSERT_EQ(engine.startRecording(device, type, file), 0);
        timer.start();
    }
    void stopRecording(std::int32_t type) { ASSERT_EQ(engine.stopRecording(device, type), 0); }
    double seconds() const { return timer.elapsed() / 1000.0; }
    bool recordingEnded()
    {
        std::uint32_t start = 0, now = 0;
        return engine.send(device, cmd::kRecordTimes, At(start), At(now)) != 0;
    }

    QTemporaryDir dir;
    QElapsedTimer timer;
};

// The microphone opens once the recording runs, so a track starts with a moment of silence (longer
// on a busy machine): its tone is judged over a stretch that ends shortly before `endSeconds`.
ProbedSound SoundBefore(const QString& file, double endSeconds, double seconds)
{
    return ProbeSound(file, endSeconds - 0.2 - seconds, seconds);
}

void ExpectTone(const ProbedSound& sound, int frequency)
{
    ASSERT_TRUE(sound.readable);
    EXPECT_NEAR(sound.frequency, frequency, frequency * 0.03);
    EXPECT_GT(sound.levelDb, -40);
}

class EmulatedRecordTypeTest : public EmulatedRecordingTest, public ::testing::WithParamInterface<RecordCase> {};

}  // namespace

TEST_P(EmulatedRecordTypeTest, HoldsTheCamerasPictureAndTheSineOfItsMicrophone)
{
    const RecordCase c = GetParam();
    open();  // with the camera's own microphone: the sound card on its USB device
    startRecording(c.type, path(c.file));
    QTest::qWait(2500);
    const double recorded = seconds();
    stopRecording(c.type);

    const ProbedMedia media = Probe(path(c.file));
    ASSERT_TRUE(media.readable);
    EXPECT_EQ(media.videoCodec, QLatin1String(c.video));
    EXPECT_EQ(media.audioCodec, QLatin1String(c.audio));
    EXPECT_EQ(QSize(media.width, media.height), QSize(640, 480));
    EXPECT_NEAR(media.duration, recorded, 1.0);
    ExpectTone(SoundBefore(path(c.file), recorded, 1.2), kCameraTone);
}

INSTANTIATE_TEST_SUITE_P(RecordTypes, EmulatedRecordTypeTest,
                         ::testing::Values(RecordCase{21, "take.mp4", "h264", "aac"}, RecordCase{10, "take.mpg", "mpeg2video", "mp2"},
                                           RecordCase{2, "take.avi", "mpeg4", "mp3"}, RecordCase{11, "take.wmv", "wmv2", "wmav2"},
                                           RecordCase{24, "preview.wmv", "wmv2", "wmav2"}),
                         [](const ::testing::TestParamInfo<RecordCase>& info) { return "Type" + std::to_string(info.param.type); });

TEST_F(EmulatedRecordingTest, UnpluggingTheCameraLeavesACompleteFileAndIsReported)
{
    open();
    startRecording(21, path("unplugged.mp4"));
    QTest::qWait(2000);
    camera->unplug(EmulatedCamera::Unplug::EventAndNode);
    const double recorded = seconds();
    ASSERT_TRUE(WaitFor([&] { return !notifications.lParams.empty(); }));
    EXPECT_EQ(deliveredEvents(), std::vector<std::int32_t>{shutterbox::kEventDeviceLost});
    EXPECT_TRUE(recordingEnded());

    const ProbedMedia media = Probe(path("unplugged.mp4"));
    ASSERT_TRUE(media.readable);
    EXPECT_EQ(QSize(media.width, media.height), QSize(640, 480));
    EXPECT_NEAR(media.duration, recorded, 0.75);
    ExpectTone(SoundBefore(path("unplugged.mp4"), recorded, 0.8), kCameraTone);
}

TEST_F(EmulatedRecordingTest, UnloadedMicrophoneLeavesTheRestSilentAndTheRecordingGoesOn)
{
    open(QStringLiteral("Desk Microphone"));
    startRecording(21, path("unloaded.mp4"));
    QTest::qWait(3000);  // the tone is judged over the second before the unloading
    ASSERT_TRUE(pulse->unloadModule(deskModule));
    const double heard = seconds();
    QTest::qWait(2000);
    EXPECT_FALSE(recordingEnded());
    const double recorded = seconds();
    stopRecording(21);
    // The camera is still there: nothing is reported.
    EXPECT_TRUE(deliveredEvents().empty());

    const ProbedMedia media = Probe(path("unloaded.mp4"));
    ASSERT_TRUE(media.readable);
    EXPECT_NEAR(media.duration, recorded, 1.0);
    EXPECT_NEAR(media.audioDuration, media.videoDuration, 0.5);
    ExpectTone(SoundBefore(path("unloaded.mp4"), heard - 0.1, 0.7), kDeskTone);
    EXPECT_LT(ProbeSound(path("unloaded.mp4"), heard + 0.5, recorded - heard - 1.0).levelDb, -60);
}

TEST_F(EmulatedRecordingTest, MutedMicrophoneRecordsSilence)
{
    open(QStringLiteral("Desk Microphone"));
    const struct {
        std::int32_t volume;
        const char* file;
        bool heard;
    } cases[] = {{shutterbox::kVolumeMuted, "muted.mp4", false}, {shutterbox::kVolumeNormal, "heard.mp4", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(engine.sendValues(device, cmd::kSetRecordVolume, c.volume), 0);
        startRecording(21, path(c.file));
        QTest::qWait(1500);
        stopRecording(21);
        const ProbedSound sound = ProbeSound(path(c.file), 0.3, 1.0);
        if (c.heard)
            ExpectTone(sound, kDeskTone);
        else
            EXPECT_LT(sound.levelDb, -80);
    }
}
