// Teletext pages in binary-coded decimal: stepping, wrapping, going to a page and following links.
#include "capture/device_control.h"
#include "capture/teletext.h"
#include "tests/capture/fake_engine_fixture.h"

using namespace shutterbox;
using namespace capturetest;

// After adding or subtracting 1 in plain binary, digits above 9 are put right. Going up they
// carry: 0x19A becomes 0x1A0 and then 0x200. Going down they become 9: 0x200 - 1 is 0x1FF, which
// turns into 0x199. The direction has to be passed in, as 0x10A and 0x10F alone do not tell it.
TEST(TeletextBcd, RepairsAfterAPlainStep)
{
    struct Case {
        std::uint32_t value;
        bool up;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0x109, true, 0x109}, {0x10A, true, 0x110}, {0x1A0, true, 0x200}, {0x19A, true, 0x200},
        {0x10F, false, 0x109}, {0x1F9, false, 0x199}, {0x1FF, false, 0x199}, {0x7A, true, 0x80},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTeletext::NormaliseBcd(c.value, c.up), c.expected) << std::hex << c.value << (c.up ? " up" : " down");
}

class TeletextTest : public FakeEngineTest {};

TEST_F(TeletextTest, NavigationStepsWrapsAndShowsEachPage)
{
    CAnalogTuner tuner;
    const auto teletext = tuner.CreateTeletext();
    using Step = int (CTeletext::*)();
    // Each case names a starting page, the step to run as a pointer to a member function, and
    // where it should end.
    struct Case {
        const char* step;
        std::uint32_t page, subPage;
        Step run;
        std::uint32_t expectedPage, expectedSubPage;
    };
    // Pages run from 0x100 to 0x899 and sub-pages from 0x01 to 0x79, and both wrap at either end.
    // Changing the page goes back to sub-page 1, as from 0x110/0x03 to 0x109/0x01, while stepping
    // through sub-pages keeps the page.
    const Case cases[] = {
        {"next", 0x109, 0x05, &CTeletext::NextPage, 0x110, 0x01},
        {"next", 0x199, 0x01, &CTeletext::NextPage, 0x200, 0x01},
        {"next", 0x899, 0x01, &CTeletext::NextPage, 0x100, 0x01},
        {"previous", 0x110, 0x03, &CTeletext::PrevPage, 0x109, 0x01},
        {"previous", 0x200, 0x01, &CTeletext::PrevPage, 0x199, 0x01},
        {"previous", 0x100, 0x01, &CTeletext::PrevPage, 0x899, 0x01},
        {"next sub-page", 0x300, 0x09, &CTeletext::NextSubPage, 0x300, 0x10},
        {"next sub-page", 0x300, 0x79, &CTeletext::NextSubPage, 0x300, 0x01},
        {"previous sub-page", 0x300, 0x10, &CTeletext::PrevSubPage, 0x300, 0x09},
        {"previous sub-page", 0x300, 0x01, &CTeletext::PrevSubPage, 0x300, 0x79},
        {"index", 0x456, 0x12, &CTeletext::GoToIndexPage, 0x100, 0x01},
    };
    for (const Case& c : cases) {
        // Sets the starting point, so the cases do not depend on one another.
        ASSERT_EQ(teletext->GoToPage(c.page, c.subPage), 0);
        EXPECT_EQ((teletext.get()->*c.run)(), 0) << c.step;
        std::uint32_t page = 0;
        std::uint32_t subPage = 0;
        EXPECT_EQ(teletext->GetPage(&page, &subPage), 0);
        EXPECT_EQ(page, c.expectedPage) << c.step << " from " << std::hex << c.page;
        EXPECT_EQ(subPage, c.expectedSubPage) << c.step << " from " << std::hex << c.subPage;
        // GoToPage has sent this command too, but the last one recorded belongs to the step.
        const fake::Call shown = LastCall(cmd::kTeletextShowPage);
        EXPECT_EQ(shown.handle, tuner.Handle());
        EXPECT_EQ(shown.value, (std::array<std::int64_t, 3>{c.expectedPage, c.expectedSubPage, 1}));
    }
}

TEST_F(TeletextTest, GoingToAPageChecksItsRangeAndLinksChangeOnlyWhatTheEngineNamed)
{
    CDigitalTuner tuner;
    const auto teletext = tuner.CreateTeletext();
    std::uint32_t page = 0;
    std::uint32_t subPage = 0;
    // 0x90A lies above the last page and 0x80 above the last sub-page. Both answer 2 and leave the
    // tuner's starting page, 0x100, in place.
    EXPECT_EQ(teletext->GoToPage(0x90A, 1), 2);
    EXPECT_EQ(teletext->GoToPage(0x300, 0x80), 2);
    teletext->GetPage(&page, nullptr);
    EXPECT_EQ(page, 0x100u);
    // Inside the range a digit above 9 is not refused but repaired upwards: 0x12A becomes 0x130,
    // which is also what the engine is told to show.
    EXPECT_EQ(teletext->GoToPage(0x12A, 1), 0);
    teletext->GetPage(&page, &subPage);
    EXPECT_EQ(page, 0x130u);
    EXPECT_EQ(LastCall(cmd::kTeletextShowPage).value[0], 0x130);

    Script().calls.clear();
    Script().linkPage = 0x250;
    // The engine names a page and no sub-page here, so the sub-page stays at the 1 set by
    // GoToPage.
    EXPECT_EQ(teletext->FollowGreenLink(), 0);
    teletext->GetPage(&page, &subPage);
    EXPECT_EQ(page, 0x250u);
    EXPECT_EQ(subPage, 1u);
    EXPECT_EQ(CommandIds(), std::vector<std::uint32_t>{cmd::kTeletextFollowLink}) << "no page is shown";
    EXPECT_EQ(LastCall(cmd::kTeletextFollowLink).value[0], 1);
    Script().linkSubPage = 0x3;
    teletext->FollowYellowLink();
    // The link is sent as a number: 1 for green, 3 for yellow.
    EXPECT_EQ(LastCall(cmd::kTeletextFollowLink).value[0], 3);
    teletext->GetPage(&page, &subPage);
    EXPECT_EQ(subPage, 3u);

    // Without the engine every command answers 2 and links change nothing.
    CTeletext detached(0, nullptr);
    // The answer is 2, yet the page has moved from 0x100 to 0x101, as the last check shows: the
    // step is taken before the command is tried.
    EXPECT_EQ(detached.NextPage(), 2);
    EXPECT_EQ(detached.FollowRedLink(), 0);
    detached.GetPage(&page, nullptr);
    EXPECT_EQ(page, 0x101u);
}
