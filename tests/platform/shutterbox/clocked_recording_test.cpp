// Recordings kept on one clock: the synthetic camera's pictures and the tone of a microphone whose
// own clock runs fast or slow, fed at simulated times so that ten minutes take a moment. Sound and
// picture end together and stay together on the way; a recording whose sound encoder is missing
// keeps its picture.
#include "platform/shutterbox/api/shutterbox_api.h"
#include "platform/shutterbox/clocked_writer.h"
#include "platform/shutterbox/media_writer.h"
#include "platform/shutterbox/synthetic_tone.h"
#include "platform/shutterbox/test_pattern.h"
#include "tests/platform/shutterbox/media_probe.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace shutterbox;
using namespace testsupport;

namespace {

constexpr double kFrameRate = 20;
constexpr std::int64_t kFrameUs = std::int64_t(1e6 / kFrameRate);
constexpr std::int64_t kChunkUs = 20'000;  // the sound server hands sound over every 20 ms

// Counts what reaches the file: frames by their numbers, sound by its sample frames.
struct CountingSink final : RecordingSink {
    std::int64_t frames = 0;
    std::int64_t soundFrames = 0;
    bool framesInOrder = true;
    bool writeVideo(const QImage&, std::int64_t index) override
    {
        framesInOrder = framesInOrder && index == frames;
        ++frames;
        return true;
    }
    bool writeSound(const std::int16_t*, int sampleFrames) override
    {
        soundFrames += sampleFrames;
        return true;
    }
    bool finish() override { return true; }
    bool hasSound() const override { return true; }
    double pictureSeconds() const { return double(frames) / kFrameRate; }
    double soundSeconds() const { return double(soundFrames) / kAudioRate; }
};

QImage SyntheticPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_BGR888);
    DrawTestPattern(image, 7);
    return image;
}

// Feeds `seconds` of the synthetic camera (a frame every 50 ms) and of a microphone whose sample
// clock runs `clockRate` times the system's: every 20 ms it hands over what it counted meanwhile,
// stamped as the sound server stamps it (arrival less its length by the nominal rate). `step` runs
// after each simulated second.
void Record(ClockedWriter& writer, std::int64_t startUs, int seconds, double clockRate,
            const std::function<void(int second)>& step = {})
{
    const QImage picture = SyntheticPicture(160, 120);
    std::int64_t samplesCounted = 0;
    std::int64_t nextFrameUs = startUs;
    for (std::int64_t arrivalUs = startUs + kChunkUs; arrivalUs <= startUs + seconds * 1'000'000LL; arrivalUs += kChunkUs) {
        for (; nextFrameUs <= arrivalUs; nextFrameUs += kFrameUs) writer.writeFrame({picture, nextFrameUs});
        const auto counted = std::int64_t(double(arrivalUs - startUs) * clockRate * kAudioRate / 1e6);
        const int frames = int(counted - samplesCounted);
        AudioChunk chunk{SyntheticTone::Samples(samplesCounted, frames), arrivalUs - std::int64_t(frames) * 1'000'000 / kAudioRate};
        samplesCounted = counted;
        writer.writeSound(chunk);
        if (step && (arrivalUs - startUs) % 1'000'000 == 0) step(int((arrivalUs - startUs) / 1'000'000));
    }
}

}  // namespace

TEST(ClockedRecording, TenMinutesWithAMicrophoneClockOnePercentOffStayWithinOneFrame)
{
    constexpr std::int64_t kStartUs = 5'000'000;
    constexpr int kSeconds = 600;
    for (const double clockRate : {1.01, 0.99}) {
        SCOPED_TRACE(clockRate);
        auto counting = std::make_unique<CountingSink>();
        CountingSink& sink = *counting;
        ClockedWriter writer(std::move(counting), kFrameRate, kStartUs);
        // On the way the sound reaches the time of the newest picture.
        double worstGap = 0;
        Record(writer, kStartUs, kSeconds, clockRate, [&](int) {
            worstGap = std::max(worstGap, std::abs(sink.soundSeconds() - (sink.pictureSeconds() - 1 / kFrameRate)));
        });
        ASSERT_TRUE(writer.finish(kStartUs + kSeconds * 1'000'000LL));
        EXPECT_TRUE(sink.framesInOrder);
        EXPECT_NEAR(sink.pictureSeconds(), kSeconds, 1.0 / kFrameRate);
        EXPECT_NEAR(sink.soundSeconds(), sink.pictureSeconds(), 1.0 / kFrameRate);
        EXPECT_LE(worstGap, 1.0 / kFrameRate) << "sound and picture part on the way";
    }
}

TEST(ClockedRecording, SoundOfAFileEndsWithItsPicture)
{
    // Ten seconds with a microphone 1% fast: a tenth of a second apart if sound went by its count.
    QTemporaryDir dir;
    MediaWriterSettings settings;
    settings.path = dir.filePath(QStringLiteral("drift.mp4"));
    settings.profile = &ProfileForType(kRecordMp4);
    settings.size = {160, 120};
    settings.frameRate = kFrameRate;
    settings.withSound = true;
    constexpr std::int64_t kStartUs = 1'000'000;
    auto file = MediaWriter::Create(settings, nullptr);
    ASSERT_TRUE(file);
    ClockedWriter writer(std::move(file), kFrameRate, kStartUs);
    Record(writer, kStartUs, 10, 1.01);
    ASSERT_TRUE(writer.finish(kStartUs + 10'000'000));
    const StreamEnds ends = ProbeStreamEnds(settings.path);
    EXPECT_NEAR(ends.video, 10.0, 0.1);
    EXPECT_NEAR(ends.audio, ends.video, 1.0 / kFrameRate);
}

// Without its sound encoder a recording keeps its picture; without the picture encoder or the
// container there is no recording. Each profile of the table, with each of its codecs made missing.
TEST(ClockedRecording, AMissingSoundEncoderLeavesThePictureAndOthersLeaveNoFile)
{
    QTemporaryDir dir;
    const QImage picture = SyntheticPicture(160, 120);
    for (const RecordProfile& original : RecordProfiles()) {
        const struct {
            const char* missing;
            bool picture;
        } cases[] = {{"audio", true}, {"video", false}, {"muxer", false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(original.extension) + " without its " + c.missing);
            RecordProfile profile = original;
            const char* absent = "qz-absent";
            if (c.missing == std::string("audio")) profile.audioEncoder = absent;
            if (c.missing == std::string("video")) profile.videoEncoder = absent;
            if (c.missing == std::string("muxer")) profile.muxer = absent;
            MediaWriterSettings settings;
            settings.path = dir.filePath(QStringLiteral("%1-%2.%3").arg(QLatin1String(c.missing), QLatin1String(original.extension),
                                                                      QLatin1String(original.extension)));
            settings.profile = &profile;
            settings.size = {160, 120};
            settings.frameRate = kFrameRate;
            settings.withSound = true;
            QString error;
            auto writer = MediaWriter::Create(settings, &error);
            ASSERT_EQ(writer != nullptr, c.picture) << error.toStdString();
            if (!writer) {
                EXPECT_FALSE(QFile::exists(settings.path));
                continue;
            }
            EXPECT_FALSE(writer->hasSound());
            for (int i = 0; i < 10; ++i) ASSERT_TRUE(writer->writeVideo(picture, i));
            ASSERT_TRUE(writer->finish());
            const ProbedMedia media = Probe(settings.path);
            ASSERT_TRUE(media.readable);
            EXPECT_FALSE(media.videoCodec.isEmpty());
            EXPECT_TRUE(media.audioCodec.isEmpty());
        }
    }
}
