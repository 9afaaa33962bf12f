#include "export/media_writer.h"
#include "tests/export/writer_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace encodrix;
using namespace encodrixtest;

namespace {

// A writer that only moves its clocks.
class ClockWriter : public CMediaWriter {
public:
    using CMediaWriter::CMediaWriter;
    int WriteAudio(const void*, std::uint32_t bytes) override
    {
        AdvanceAudioBytes(bytes);
        return 1;
    }
    int WriteMapDib(MapDib*, int) override
    {
        AdvanceVideoFrames(1);
        return 1;
    }
    bool HasVideoTrack() const override { return hasVideo; }
    void SetPositions(std::int64_t videoMs, std::int64_t audioMs)
    {
        m_videoPosition = videoMs * 10'000;
        m_audioPosition = audioMs * 10'000;
    }
    bool hasVideo = true;
};

tagSAVE_SETTING_EX Both(std::uint32_t videoMs, std::uint32_t audioMs)
{
    auto s = AudioSetting("/tmp/x", 0, audioMs);
    s.body.videoDurationMs = videoMs;
    s.body.width = 320;
    s.body.height = 240;
    s.body.frameRate = 25;
    return s;
}

TEST(SaveSettingTest, Validation)
{
    struct Case {
        std::uint32_t videoMs, audioMs;
        int width, height;
        double rate;
        bool valid;
    } cases[] = {
        {24, 24, 320, 240, 25, false},  {0, 25, 0, 0, 0, true},         {2048 * 0 + 100, 0, 2048, 8, 5.0, true},
        {100, 0, 2049, 8, 25, false},   {100, 0, 320, 7, 25, false},    {100, 0, 320, 240, 4.99, false},
        {100, 0, 320, 240, NAN, false}, {25, 0, 8, 2048, 5.0, true},
    };
    for (const Case& c : cases) {
        auto s = Both(c.videoMs, c.audioMs);
        s.body.width = std::uint16_t(c.width);
        s.body.height = std::uint16_t(c.height);
        s.body.frameRate = c.rate;
        EXPECT_EQ(IsSaveSettingValid(s), c.valid) << c.videoMs << " " << c.audioMs << " " << c.width << "x" << c.height;
    }
    auto noPath = Both(1000, 1000);
    noPath.body.path[0] = 0;
    EXPECT_FALSE(IsSaveSettingValid(noPath));
}

TEST(SaveSettingTest, ShortRecordsCopyOnlyTheirSize)
{
    auto s = Both(1000, 1000);
    s.aspectY = 9;
    s.rotation = 90;
    s.cbSize = 1128 + 8;
    const tagSAVE_SETTING_EX copy = CopySaveSetting(s);
    EXPECT_EQ(copy.cbSize, kSaveSettingSize);
    EXPECT_EQ(copy.body.audioDurationMs, 1000u);
    EXPECT_EQ(copy.aspectY, 0u);
    EXPECT_EQ(copy.rotation, 0);
    const tagSAVE_SETTING_EX wrapped = WrapSaveSettingBody(s.body);
    EXPECT_EQ(wrapped.cbSize, kSaveSettingSize);
    EXPECT_EQ(wrapped.body.videoDurationMs, 1000u);
}

TEST(WriterBaseTest, SampleNeedFeedsTheStreamThatIsBehind)
{
    struct Case {
        std::uint32_t V, A;
        std::int64_t v, a;
        int need;
    } cases[] = {
        {0, 1000, 0, 996, NeedAudio},    {0, 1000, 0, 997, NeedNothing},  {1000, 0, 960, 0, NeedVideo},
        {1000, 0, 1000, 0, NeedNothing}, {1000, 1000, 1000, 995, NeedAudio}, {1000, 1000, 1000, 996, NeedNothing},
        {1000, 1000, 500, 996, NeedVideo}, {1000, 1000, 400, 400, NeedVideo}, {1000, 1000, 440, 400, NeedAudio},
    };
    for (const Case& c : cases) {
        ClockWriter writer(Both(c.V, c.A));
        writer.SetPositions(c.v, c.a);
        EXPECT_EQ(writer.SampleNeed(), c.need) << c.V << " " << c.A << " " << c.v << " " << c.a;
    }
}

TEST(WriterBaseTest, ProgressAndCutPoints)
{
    ClockWriter writer(Both(1000, 2000));
    writer.SetTimeOffset(1000);
    writer.SetPositions(460, 500);
    EXPECT_EQ(writer.GetProgress(1), (700 + 1000) * 100 / 3000);
    EXPECT_EQ(writer.GetProgress(2), (500 + 1000) * 100 / 2000);
    EXPECT_EQ(writer.GetProgress(3), (85 * 75 + 15 * 56) / 100);
    EXPECT_EQ(writer.GetProgress(9), 0);
    EXPECT_FALSE(writer.IsCutPoint());  // less than a second in this part

    writer.SetPositions(1000 - 39, 1000);  // audio within one frame after video, a second in
    EXPECT_TRUE(writer.IsCutPoint());
    writer.SetPositions(1000 - 40, 1000);
    EXPECT_FALSE(writer.IsCutPoint());
    writer.SetPositions(1234 - 20, 1234);  // off + a off the whole seconds: still a cut point
    EXPECT_TRUE(writer.IsCutPoint());

    ClockWriter videoOnly(Both(1000, 0));
    EXPECT_TRUE(videoOnly.IsCutPoint());
    // Without video there is no frame duration; video progress comes from the clamped position.
    ClockWriter audioOnly(Both(0, 1000));
    EXPECT_EQ(audioOnly.GetProgress(2), 0);
    audioOnly.SetPositions(0, 999);
    EXPECT_FALSE(audioOnly.IsCutPoint());
    audioOnly.SetPositions(0, 1500);
    EXPECT_TRUE(audioOnly.IsCutPoint());
    // A part that began in the same writer (a file switch) needs its own second.
    audioOnly.BeginPart();
    audioOnly.SetPositions(0, 2400);
    EXPECT_FALSE(audioOnly.IsCutPoint());
    audioOnly.SetPositions(0, 2500);
    EXPECT_TRUE(audioOnly.IsCutPoint());
}

// A writer that saves no pictures treats the video as finished, whatever the setting says: it
// asks for sound only and then for nothing, and its progress and cut points ignore the video.
TEST(WriterBaseTest, WriterWithoutPicturesNeverAsksForThem)
{
    ClockWriter writer(Both(1000, 1000));
    writer.hasVideo = false;
    EXPECT_EQ(writer.SampleNeed(), NeedAudio);
    writer.SetPositions(0, 500);
    EXPECT_EQ(writer.SampleNeed(), NeedAudio);
    writer.SetPositions(0, 1000);
    EXPECT_EQ(writer.SampleNeed(), NeedNothing);
    writer.SetPositions(0, 1500);
    EXPECT_TRUE(writer.IsCutPoint());
}

}  // namespace
