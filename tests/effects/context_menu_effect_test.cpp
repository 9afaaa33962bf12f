/*
 * Calls the effect's frame slot directly and compares the host's grabbed pixels with a band of the
 * menu growing or shrinking from the top. The panel has to stay hidden after configuration and
 * appear with the first frame, without Start().
 */
#include "effects/context_menu_widget.h"
#include "effects/effect_4_context_menu.h"
#include "tests/effects/effect_test_support.h"

using namespace effecttest;

namespace {

struct BandCase {
    const char* name;
    tagEffectType type;
    int frame;
    // Going in, the frame itself; going out, 200 minus the frame, so frame 150 leaves 50 rows.
    int rowsShown;
};

void PrintTo(const BandCase& c, std::ostream* out)
{
    *out << c.name;
}

// A 120 x 200 menu.
const BandCase kBandCases[] = {
    {"InFrame50", EffectIn, 50, 50},
    {"InFrame200", EffectIn, 200, 200},
    {"OutFrame150", EffectOut, 150, 50},
    {"OutEnd", EffectOut, 200, 0},
};

class MenuBand : public ::testing::TestWithParam<BandCase> {};

}  // namespace

TEST_P(MenuBand, ShowsABandFromTheTop)
{
    const BandCase& c = GetParam();
    HostWidget host;
    Effect4ContextMenu* effect = Effect4ContextMenu::newEffect();
    effect->SetEffectParam(SolidPixmap(120, 200), {100, 50}, c.type, 300, &host, {});
    EXPECT_EQ(TimeLineOf(effect)->endFrame(), 200);
    auto* panel = FindPanel<ContextMenuWidget>(&host);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(100, 50, 120, 200));
    EXPECT_FALSE(panel->isVisible());

    ShowFrame(effect, "ChangeImage", c.frame);
    EXPECT_TRUE(panel->isVisible());
    const QImage screen = host.grab().toImage();
    // Tests both sides of the band's edge and the menu's outer rows. With 0 rows the entry -1,
    // with 200 the entry 200 lies outside the menu and is skipped.
    for (int row : {0, c.rowsShown - 1, c.rowsShown, 199}) {
        if (row < 0 || row > 199) continue;
        const QColor expected = row < c.rowsShown ? kPictureColour : kHostColour;
        EXPECT_EQ(screen.pixelColor(160, 50 + row), expected) << "row " << row;
    }
    Effect4ContextMenu::deleteEffect(effect);
}

INSTANTIATE_TEST_SUITE_P(Effects, MenuBand, ::testing::ValuesIn(kBandCases),
                         [](const auto& info) { return std::string(info.param.name); });
