/*
 * Checks how a picture slides into or out of a fixed panel: the time line's frame range, the
 * picture's offset at both ends, and the cut at the panel's border. The table test sets frames by
 * hand, while the last test uses the real Start().
 */
#include "effects/effect_move.h"
#include "effects/move_widget.h"
#include "tests/effects/effect_test_support.h"

using namespace effecttest;

namespace {

struct MoveCase {
    const char* name;
    tagEffectType type;
    // An int, so that the table can hold 7, a value with no named mode; it is cast on use.
    int mode;
    // Pixels to travel sideways; -1 and 0 mean the whole width. The vertical modes ignore it and
    // use the height.
    int distance;
    // Going in ends at the full extent and starts `distance` before it: 400 - 100 = 300, and 400 -
    // 500 = -100. Going out starts at 0.
    int firstFrame;
    int lastFrame;
    // Going in, the extent minus the frame; going out, the frame. Left and top make it negative.
    QPoint offsetAtFirst;
    QPoint offsetAtLast;
};

void PrintTo(const MoveCase& c, std::ostream* out)
{
    *out << c.name;
}

// A 400 x 200 picture.
const MoveCase kMoveCases[] = {
    {"RightInWhole", EffectIn, MoveRight, -1, 0, 400, {400, 0}, {0, 0}},
    {"RightOutPartly", EffectOut, MoveRight, 100, 0, 100, {0, 0}, {100, 0}},
    {"LeftInPartly", EffectIn, MoveLeft, 100, 300, 400, {-100, 0}, {0, 0}},
    {"LeftOutWhole", EffectOut, MoveLeft, 0, 0, 400, {0, 0}, {-400, 0}},
    {"TopInIgnoresDistance", EffectIn, MoveTop, 50, 0, 200, {0, -200}, {0, 0}},
    {"BottomOut", EffectOut, MoveBottom, -1, 0, 200, {0, 0}, {0, 200}},
    {"UnknownModeIsBottom", EffectIn, 7, 100, 0, 200, {0, 200}, {0, 0}},
    {"DistanceBeyondWidth", EffectIn, MoveRight, 500, -100, 400, {500, 0}, {0, 0}},
};

class MoveFrames : public ::testing::TestWithParam<MoveCase> {};

}  // namespace

TEST_P(MoveFrames, FrameRangeAndOffsets)
{
    const MoveCase& c = GetParam();
    HostWidget host;
    EffectMove* effect = EffectMove::newEffect();
    effect->SetEffectParam(SolidPixmap(400, 200), {30, 40}, c.type, static_cast<tagMoveMode>(c.mode), 300, &host, {},
                           c.distance);

    QTimeLine* timeLine = TimeLineOf(effect);
    ASSERT_NE(timeLine, nullptr);
    EXPECT_EQ(timeLine->startFrame(), c.firstFrame);
    EXPECT_EQ(timeLine->endFrame(), c.lastFrame);
    EXPECT_EQ(timeLine->updateInterval(), 10);
    EXPECT_EQ(timeLine->easingCurve().type(), QEasingCurve::Linear);

    auto* panel = FindPanel<MoveWidget>(&host);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(30, 40, 400, 200));
    EXPECT_FALSE(panel->isVisible());

    ShowFrame(effect, "ChangeImage", c.firstFrame);
    EXPECT_EQ(panel->offset(), c.offsetAtFirst);
    // The frame slot shows the panel by itself, without Start().
    EXPECT_TRUE(panel->isVisible());
    ShowFrame(effect, "ChangeImage", c.lastFrame);
    EXPECT_EQ(panel->offset(), c.offsetAtLast);
    EffectMove::deleteEffect(effect);
}

INSTANTIATE_TEST_SUITE_P(Effects, MoveFrames, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoveEffect, StartPlacesTheFirstPictureAndCutsItAtThePanelBorder)
{
    HostWidget host;
    EffectMove* in = EffectMove::newEffect();
    in->SetEffectParam(SolidPixmap(400, 200), {0, 0}, EffectIn, MoveRight, 10000, &host, {}, 100);
    in->Start();
    auto* panel = FindPanel<MoveWidget>(&host);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->offset(), QPoint(100, 0));  // frame 300: the picture is 100 pixels in
    // The picture covers x 100 to 499 and the panel 0 to 399, so 99 still shows the host, 399 the
    // picture and 400 the host again.
    EXPECT_EQ(HostPixel(host, {99, 100}), kHostColour);
    EXPECT_EQ(HostPixel(host, {100, 100}), kPictureColour);
    EXPECT_EQ(HostPixel(host, {399, 100}), kPictureColour);
    EXPECT_EQ(HostPixel(host, {400, 100}), kHostColour);
    EffectMove::deleteEffect(in);
}
