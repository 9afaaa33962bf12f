// The older interface's playback calls, through the engine library as callers load it: they find the
// playback exports in the same library and hand back a player of the file.
#include "engine/older_entry_points.h"
#include "platform/win/utf16.h"
#include "tests/support/temp_home.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(OlderPlayback, APlayerOfTheFileIsOpenedLocatedAndClosed)
{
    ASSERT_EQ(VLibInitialize(0), 1);
    const std::u16string path = win::ToU16String(testsupport::FixturePath(QStringLiteral("short.mp4")));
    QWidget window;
    window.resize(320, 240);
    int instance = 0;
    void* player = VLibSimplePlayStart(path.c_str(), &window, &instance);
    ASSERT_NE(player, nullptr);
    win::DWORD position = 0;
    win::DWORD duration = 0;
    EXPECT_EQ(VLibPlayGetTime(player, &position, &duration), 1);
    EXPECT_NEAR(double(duration), 2000, 100);
    EXPECT_EQ(VLibLocate(player, 1000), 1);
    EXPECT_EQ(VLibPlayGetTime(player, &position, &duration), 1);
    EXPECT_EQ(position, 1000u);
    EXPECT_EQ(VLibPlayClose(player), 1);
    EXPECT_EQ(VLibSimplePlayStart(u"/no/such/file.mp4", &window, &instance), nullptr);
    VLibUninitialize();
}
