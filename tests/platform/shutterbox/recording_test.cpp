// Recordings of the synthetic camera read back with ffprobe: each record type's container and
// codecs, the picture size and a duration that matches the time recorded; switching files while
// running; closing or losing the device while recording; a recording process killed outright.
#include "tests/platform/shutterbox/engine_fixture.h"
#include "tests/platform/shutterbox/media_probe.h"
#include "tests/support/temp_home.h"

#include "platform/win/utf16.h"

#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

using namespace testsupport;
namespace cmd = shutterbox::cmd;

namespace {

// These tests record in real time, end the recording in different ways, and read the file back
// with ffprobe or ffmpeg. RecordingTest sends the commands that start a recording and then starts
// the timer; ExpectComplete compares the probed file with a RecordCase and the measured seconds.
// The recording has to end before its file is probed, and the time is read before the command that
// ends it, so that closing the file does not count. The kill test records in a helper process,
// because SIGKILL would otherwise end the test itself.
constexpr int kRecordMs = 2500;

struct RecordCase {
    std::int32_t type;
    const char* file;
    const char* format;  // ffprobe's container name contains this
    // The codec names are spelled as ffprobe prints them and must match in full, unlike the
    // container name.
    const char* video;
    const char* audio;
};

// Holds the temporary folder and the timer for one test. The timer runs from the moment the last
// start command was accepted, so tests can compare it with the file's duration.
class RecordingTest : public EngineTest {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Starts a recording of `type` into `file` the way the device layer does for that type.
    void startRecording(std::int32_t type, const QString& file)
    {
        ASSERT_EQ(engine.sendValues(device, cmd::kSetFrameSize, 640, 480), 0);
        float rate = 20.0f;
        ASSERT_EQ(engine.send(device, cmd::kSetFrameRate, At(rate)), 0);
        ASSERT_EQ(engine.sendValues(device, cmd::kSetBitRates, 0, 1536000, 1536000), 0);
        ASSERT_EQ(engine.sendValues(device, cmd::kSetRecordContainer, type, 0), 0);
        // The engine gets the address of the first character, so the string has to stay alive
        // until the send returns.
        std::u16string name = win::ToU16String(file);
        // For these two types recording begins with the graph, so the file name must be set before
        // the graph starts. The others start the graph first and then switch recording on, passing
        // the name along with the switch.
        if (type == shutterbox::kRecordPerRecordingGraph || type == shutterbox::kRecordContinuous) {
            ASSERT_EQ(engine.send(device, cmd::kSetRecordFile, At(name[0])), 0);
            ASSERT_EQ(engine.sendValues(device, cmd::kStartRecordGraph, 0), 0);
        } else {
            ASSERT_EQ(engine.sendValues(device, cmd::kStartRecordGraph, 0), 0);
            std::int32_t on = 1;
            ASSERT_EQ(engine.send(device, cmd::kSetRecording, At(on), At(name[0])), 0);
        }
        timer.start();
    }
    // Lets the recording run for the given time, as a user would.
    static void record(int ms) { QTest::qWait(ms); }

    QTemporaryDir dir;
    QElapsedTimer timer;
};

void ExpectComplete(const ProbedMedia& media, const RecordCase& c, double seconds)
{
    // An unreadable file leaves every other field at its default, so going on would only add
    // failures that say nothing new.
    ASSERT_TRUE(media.readable);
    // For MP4 ffprobe prints a list of related container names separated by commas, so the wanted
    // name is searched for within it.
    EXPECT_TRUE(media.formatName.contains(QLatin1String(c.format))) << media.formatName.toStdString();
    EXPECT_EQ(media.videoCodec, QLatin1String(c.video));
    EXPECT_EQ(media.audioCodec, QLatin1String(c.audio));
    EXPECT_EQ(media.width, 640);
    EXPECT_EQ(media.height, 480);
    // The tolerance of one second covers start-up and frames cut at the end; the lengths of both
    // streams are printed to show which one is off.
    EXPECT_NEAR(media.duration, seconds, 1.0) << "video " << media.videoDuration << " s, sound " << media.audioDuration << " s";
}

// GoogleTest finds this function by the argument's type and prints the case readably instead of as
// raw bytes.
void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << "type " << c.type << " " << c.file;
}

class RecordTypeTest : public RecordingTest, public ::testing::WithParamInterface<RecordCase> {};

}  // namespace

TEST_P(RecordTypeTest, WritesTheTypesContainerAndCodecsForTheTimeRecorded)
{
    const RecordCase c = GetParam();
    device = engine.openSyntheticCamera();
    ASSERT_NE(device, 0u);
    startRecording(c.type, path(c.file));
    // The wait keeps the event loop running, so work posted to this thread still gets done during
    // the recording.
    record(kRecordMs);
    std::uint32_t start = 0, now = 0;
    if (c.type == shutterbox::kRecordPerRecordingGraph) {
        ASSERT_EQ(engine.send(device, cmd::kRecordTimes, At(start), At(now)), 0);
        // Both times are in milliseconds. The unsigned subtraction stays right even if the counter
        // wraps between them.
        EXPECT_NEAR(double(now - start), double(timer.elapsed()), 200.0);
    }
    const double seconds = timer.elapsed() / 1000.0;
    // The stop mirrors the start: where the graph began the recording, stopping the graph ends it;
    // otherwise recording is switched off by itself.
    if (c.type == shutterbox::kRecordPerRecordingGraph || c.type == shutterbox::kRecordContinuous) {
        ASSERT_EQ(engine.sendValues(device, cmd::kStopRecordGraph, 1), 0);
    } else {
        std::int32_t off = 0;
        ASSERT_EQ(engine.send(device, cmd::kSetRecording, At(off), 0), 0);
    }
    ExpectComplete(Probe(path(c.file)), c, seconds);
}

// The generated test names contain only the type number, so each type may appear only once in this
// list.
INSTANTIATE_TEST_SUITE_P(
    RecordTypes, RecordTypeTest,
    ::testing::Values(RecordCase{21, "take.mp4", "mp4", "h264", "aac"}, RecordCase{10, "take.mpg", "mpeg", "mpeg2video", "mp2"},
                      RecordCase{2, "take.avi", "avi", "mpeg4", "mp3"}, RecordCase{11, "take.wmv", "asf", "wmv2", "wmav2"},
                      RecordCase{24, "preview.wmv", "asf", "wmv2", "wmav2"}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return "Type" + std::to_string(info.param.type); });

TEST_F(RecordingTest, SwitchesFilesWithoutStoppingTheStream)
{
    // The file name stays empty because ExpectComplete does not look at it.
    const RecordCase mp4{21, "", "mp4", "h264", "aac"};
    device = engine.openSyntheticCamera();
    ASSERT_NE(device, 0u);
    startRecording(21, path("first.mp4"));
    record(kRecordMs);
    std::u16string second = win::ToU16String(path("second.mp4"));
    std::int32_t on = 1, off = 0;
    const double firstSeconds = timer.elapsed() / 1000.0;
    // Recording is still on here. Sending "on" again with another name ends the first file and
    // begins the second.
    ASSERT_EQ(engine.send(device, cmd::kSetRecording, At(on), At(second[0])), 0);
    timer.start();
    record(kRecordMs);
    const double secondSeconds = timer.elapsed() / 1000.0;
    ASSERT_EQ(engine.send(device, cmd::kSetRecording, At(off), 0), 0);
    // Switching recording off must leave the graph running, or the preview would stop with it.
    EXPECT_NE(engine.read(device, cmd::kGraphRunning), 0);
    ExpectComplete(Probe(path("first.mp4")), mp4, firstSeconds);
    ExpectComplete(Probe(path("second.mp4")), mp4, secondSeconds);
}

TEST_F(RecordingTest, ClosingOrLosingTheDeviceWhileRecordingLeavesACompleteFile)
{
    const RecordCase avi{2, "", "avi", "mpeg4", "mp3"};
    device = engine.openSyntheticCamera();
    ASSERT_NE(device, 0u);
    startRecording(2, path("closed.avi"));
    record(kRecordMs);
    const double seconds = timer.elapsed() / 1000.0;
    // No stop command is sent first: destroying the device has to finish the file by itself.
    engine.destroy(shutterbox::kAnalogDeviceObject, device);
    device = 0;
    ExpectComplete(Probe(path("closed.avi")), avi, seconds);

    qputenv("QZ_SYNTHETIC_CAMERA_LOSS_AFTER", "40");  // two seconds at 20 frames a second
    device = engine.openSyntheticCamera();
    // The variable is removed before the check below, so a failed open cannot leave it set for
    // later tests.
    qunsetenv("QZ_SYNTHETIC_CAMERA_LOSS_AFTER");
    ASSERT_NE(device, 0u);
    startRecording(2, path("lost.avi"));
    // The loss is handled on the GUI thread right after the stream stops: the file is then complete.
    ASSERT_TRUE(WaitFor([&] { return engine.read(device, cmd::kGraphRunning) == 0; }, 10000));
    std::uint32_t start = 0, now = 0;
    // Asking for the record times fails once no recording is open. The stream stops before the
    // file is closed, so this second wait is what makes probing possible.
    ASSERT_TRUE(WaitFor([&] { return engine.send(device, cmd::kRecordTimes, At(start), At(now)) != 0; }, 10000))
        << "the recording is still open";
    ExpectComplete(Probe(path("lost.avi")), avi, 2.0);
}

// The loudest sound in the file in dB (ffmpeg's volume detection); 0 when it cannot be read.
double LoudestSound(const QString& file)
{
    QProcess ffmpeg;
    // No quieter log level is set, because volumedetect writes its result as ordinary information
    // to standard error.
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-i"), file, QStringLiteral("-af"),
                                            QStringLiteral("volumedetect"), QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(30000)) return 0;
    const QString log = QString::fromUtf8(ffmpeg.readAllStandardError());
    const int at = log.indexOf(QLatin1String("max_volume:"));
    // The text after the 11 characters of the label looks like " -12.3 dB", so the part between
    // the first and second space is the number. The fallback of 0 lies outside both ranges of the
    // muting test, so a failed measurement fails that test.
    return at < 0 ? 0 : log.mid(at + 11).section(QLatin1Char(' '), 1, 1).toDouble();
}

TEST_F(RecordingTest, MutedRecordingKeepsItsSoundTrackSilent)
{
    device = engine.openSyntheticCamera();
    ASSERT_NE(device, 0u);
    const struct {
        std::int32_t volume;
        const char* file;
        // Both limits are exclusive. ffmpeg reports 16-bit silence as about -91 dB, which falls
        // into the muted range; the second case also shows that muting is undone.
        double quietest, loudest;  // dB
    } cases[] = {{shutterbox::kVolumeMuted, "muted.mp4", -200, -80}, {shutterbox::kVolumeNormal, "heard.mp4", -20, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(engine.sendValues(device, cmd::kSetRecordVolume, c.volume), 0);
        startRecording(21, path(c.file));
        record(1000);
        std::int32_t off = 0;
        ASSERT_EQ(engine.send(device, cmd::kSetRecording, At(off), 0), 0);
        const double loudest = LoudestSound(path(c.file));
        EXPECT_GT(loudest, c.quietest) << c.file;
        EXPECT_LT(loudest, c.loudest) << c.file;
    }
}

TEST_F(RecordingTest, Mp4OfAKilledRecordingProcessPlaysUpToShortlyBeforeTheKill)
{
    const QString file = path("killed.mp4");
    QProcess helper;
    helper.start(StagePath(QStringLiteral("tests/shutterbox_record_helper")), {file});
    ASSERT_TRUE(helper.waitForStarted());
    // The helper prints this line only after recording was accepted, so the time measured below
    // leaves out its start-up.
    ASSERT_TRUE(WaitFor([&] { return helper.canReadLine() && helper.readLine().startsWith("recording"); }, 10000))
        << helper.readAllStandardError().toStdString();
    timer.start();
    record(4000);
    const double recorded = timer.elapsed() / 1000.0;
    ::kill(pid_t(helper.processId()), SIGKILL);
    // The process must be gone before the file is read, or it could still be writing.
    ASSERT_TRUE(helper.waitForFinished());
    const ProbedMedia media = Probe(file);
    ASSERT_TRUE(media.readable);
    EXPECT_EQ(media.videoCodec, QLatin1String("h264"));
    // Every complete fragment (one a second) is on the disk.
    EXPECT_GE(media.duration, recorded - 2.0);
    // The small allowance covers what was recorded before the helper's line arrived here and the
    // timer started.
    EXPECT_LE(media.duration, recorded + 0.5);
}
