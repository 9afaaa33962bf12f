// Quietframe: noise goes down over a stream of frames, a level of 0 leaves frames alone, and the
// scale factors choose the part of the frame that is denoised, never more than the frame.
#include "tests/frameplugins/frame_plugin_fixture.h"

namespace frameplugintest {
namespace {

struct DenoiseParam {
    float scaleX;
    float scaleY;
    std::int32_t level;
};

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// A smooth picture: luma a gradient, chroma flat.
std::vector<BYTE> CleanFrame()
{
    std::vector<BYTE> frame(kWidth * kHeight * 2);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            frame[std::size_t((y * kWidth + x) * 2)] = BYTE(64 + x + y);
            frame[std::size_t((y * kWidth + x) * 2 + 1)] = 128;
        }
    return frame;
}

std::vector<BYTE> Noisy(const std::vector<BYTE>& clean, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 12.0);
    std::vector<BYTE> frame = clean;
    for (BYTE& b : frame) b = BYTE(std::clamp(b + noise(random), 0.0, 255.0));
    return frame;
}

// Mean squared difference of the luma samples in columns [from, to).
double LumaError(const std::vector<BYTE>& a, const std::vector<BYTE>& b, int from = 0, int to = kWidth)
{
    double sum = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = from; x < to; ++x) {
            const double d = double(a[std::size_t((y * kWidth + x) * 2)]) - b[std::size_t((y * kWidth + x) * 2)];
            sum += d * d;
        }
    return sum / ((to - from) * kHeight);
}

class QuietframeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plugin.loaded()) << plugin.library.error.toStdString();
        ASSERT_EQ(0, plugin.Initialize());
    }
    // The last of `count` noisy frames of the clean picture after denoising.
    std::vector<BYTE> DenoiseStream(const DenoiseParam& param, int count, std::vector<BYTE>* lastInput)
    {
        std::vector<BYTE> result;
        for (int i = 0; i < count; ++i) {
            *lastInput = Noisy(clean, unsigned(i + 1));
            FrameSample sample(*lastInput);
            EXPECT_EQ(0, plugin.AddFrame(sample.get(), kWidth, kHeight, &param));
            result = sample.bytes();
        }
        return result;
    }

    FramePlugin plugin{"libQuietframe.so"};
    const std::vector<BYTE> clean = CleanFrame();
};

TEST_F(QuietframeTest, StrongerLevelsRemoveMoreNoise)
{
    std::vector<BYTE> input;
    const std::vector<BYTE> weak = DenoiseStream({1.0f, 1.0f, 40}, 8, &input);
    const double noise = LumaError(input, clean);
    ASSERT_EQ(0, plugin.Initialize());
    const std::vector<BYTE> strong = DenoiseStream({1.0f, 1.0f, 100}, 8, &input);
    EXPECT_LT(LumaError(weak, clean), noise * 0.95);
    EXPECT_LT(LumaError(strong, clean), LumaError(weak, clean) * 0.8);
}

TEST_F(QuietframeTest, LevelZeroLeavesFramesAlone)
{
    std::vector<BYTE> input;
    EXPECT_EQ(DenoiseStream({1.0f, 1.0f, 0}, 2, &input), input);
}

TEST_F(QuietframeTest, ScaleFactorsChooseThePartDenoised)
{
    std::vector<BYTE> input;
    // The left half only: the right half passes unchanged.
    std::vector<BYTE> out = DenoiseStream({0.5f, 1.0f, 80}, 3, &input);
    EXPECT_GT(LumaError(out, input, 0, kWidth / 2), 1.0);
    EXPECT_EQ(LumaError(out, input, kWidth / 2, kWidth), 0.0);
    // Factors above 1 are held to the frame (ASan would see a part reaching past it).
    ASSERT_EQ(0, plugin.Initialize());
    out = DenoiseStream({4.0f, 3.0f, 80}, 3, &input);
    EXPECT_GT(LumaError(out, input, kWidth / 2, kWidth), 1.0);
}

}  // namespace
}  // namespace frameplugintest
