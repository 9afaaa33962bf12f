// The rules both frame plug-ins share: the life of the processing object and the samples refused.
#include "tests/frameplugins/frame_plugin_fixture.h"

namespace frameplugintest {
namespace {

// Each test runs once per plug-in file name, with a newly loaded plug-in that the test must
// initialise itself. The exports answer 0 for success and 1 for refusal, and AddFrame is given
// null parameters throughout.
class PluginExportsTest : public ::testing::TestWithParam<const char*> {
protected:
    FramePlugin plugin{GetParam()};
};

TEST_P(PluginExportsTest, AnswersOnlyWhileInitialised)
{
    ASSERT_TRUE(plugin.loaded()) << plugin.library.error.toStdString();
    // 8 x 2 pixels at two bytes each make the 32 bytes given, so a refusal below cannot come from
    // the size.
    FrameSample frame(std::vector<BYTE>(8 * 2 * 2, 0x80));
    EXPECT_EQ(0, plugin.Uninitialize());
    EXPECT_EQ(1, plugin.AddFrame(frame.get(), 8, 2, nullptr));
    EXPECT_EQ(1, plugin.SetParam(5));

    ASSERT_EQ(0, plugin.Initialize());
    EXPECT_EQ(0, plugin.SetParam(5));
    EXPECT_EQ(0, plugin.AddFrame(frame.get(), 8, 2, nullptr));
    ASSERT_EQ(0, plugin.Initialize());  // again: a fresh object
    EXPECT_EQ(0, plugin.AddFrame(frame.get(), 8, 2, nullptr));

    EXPECT_EQ(0, plugin.Uninitialize());
    EXPECT_EQ(1, plugin.AddFrame(frame.get(), 8, 2, nullptr));
}

TEST_P(PluginExportsTest, TakesOnlySamplesHoldingExactlyOneFrame)
{
    ASSERT_TRUE(plugin.loaded());
    ASSERT_EQ(0, plugin.Initialize());
    struct Case {
        int width;
        int height;
        std::size_t bytes;
        int result;
    };
    // 640 * 480 * 2 is 614400, so one byte more or less is refused. The odd width (3 * 2 * 2 = 12)
    // and the negative sizes (their product is again 614400) match their byte counts, so only a
    // check of the dimensions themselves can refuse them.
    const Case cases[] = {
        {640, 480, 614400, 0},
        {640, 480, 614401, 1},
        {640, 480, 614399, 1},
        {3, 2, 12, 1},  // odd width: no whole pixel pairs
        {0, 480, 0, 1},
        {-640, -480, 614400, 1},
    };
    for (const Case& c : cases) {
        FrameSample frame(std::vector<BYTE>(c.bytes, 0x40));
        EXPECT_EQ(c.result, plugin.AddFrame(frame.get(), c.width, c.height, nullptr)) << c.width << "x" << c.height << " in " << c.bytes;
    }
    EXPECT_EQ(1, plugin.AddFrame(nullptr, 640, 480, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Both, PluginExportsTest, ::testing::Values("libMirrorframe.so", "libQuietframe.so"));

}  // namespace
}  // namespace frameplugintest
