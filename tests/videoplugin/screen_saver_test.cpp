// The plug-in's screen saver calls against a screen saver on the test's own session bus: the
// screen saver is held off once through the bus, whatever the user set, and let go once.
#include "videoplugin/system_queries.h"
#include "tests/support/fake_screen_saver.h"

#include <gtest/gtest.h>

using testsupport::FakeScreenSaver;

namespace {

TEST(ScreenSaver, HeldOffOnceAndLetGoOnce)
{
    FakeScreenSaver saver;
    ASSERT_TRUE(saver.registered);
    EXPECT_EQ(RestoreScrSaver(), 0);  // nothing held: nothing to let go
    EXPECT_TRUE(saver.lifted.isEmpty());

    EXPECT_EQ(DisableScrSaver(), 0);
    EXPECT_EQ(DisableScrSaver(), 0);
    EXPECT_EQ(saver.inhibits, 1);
    EXPECT_EQ(RestoreScrSaver(), 0);
    EXPECT_EQ(RestoreScrSaver(), 0);
    EXPECT_EQ(saver.lifted, QList<uint>{101});

    EXPECT_EQ(DisableScrSaver(), 0);
    EXPECT_EQ(RestoreScrSaver(), 0);
    EXPECT_EQ(saver.inhibits, 2);
    EXPECT_EQ(saver.lifted, (QList<uint>{101, 102}));
}

TEST(ScreenSaver, WithoutTheServiceNothingIsHeldAndALaterServiceIsAskedAgain)
{
    EXPECT_EQ(DisableScrSaver(), 0);
    EXPECT_EQ(RestoreScrSaver(), 0);

    FakeScreenSaver saver;
    ASSERT_TRUE(saver.registered);
    EXPECT_EQ(DisableScrSaver(), 0);
    EXPECT_EQ(saver.inhibits, 1);
    EXPECT_EQ(RestoreScrSaver(), 0);
    EXPECT_EQ(saver.lifted, QList<uint>{101});
}

}  // namespace
