/*
 * Checks the zooming change between two pictures and the plain fade of one, setting frames by hand
 * instead of waiting for the time lines. A configuration makes the panel, a frame slot updates it,
 * and the tests then read the panel's own values or the host's pixels. The order matters for the
 * two-picture effect: its arriving picture has to follow the configuration.
 */
#include "effects/effect_fade.h"
#include "effects/effect_simple_fade.h"
#include "effects/fade_widget.h"
#include "effects/simple_fade_widget.h"
#include "tests/effects/effect_test_support.h"

using namespace effecttest;

namespace {

struct FadeCase {
    const char* name;
    tagEffectType type;
    int frame;
    // Going in, the leaving picture grows from 200 to 300 while the arriving one grows from 0 to
    // 200. Going out runs the other way: leaving 200 to 0, arriving 300 to 200.
    int leavingWidth;  // 0: no picture
    // Keeps the scaled picture centred in the 200 x 100 panel. At 250 x 125 that is (200 - 250) /
    // 2 = -25 and (100 - 125) / 2 = -12, truncated towards zero.
    QPoint leavingAt;
    int arrivingWidth;
    QPoint arrivingAt;
};

void PrintTo(const FadeCase& c, std::ostream* out)
{
    *out << c.name;
}

// A 200 x 100 leaving picture and a 200 x 100 arriving one.
const FadeCase kFadeCases[] = {
    {"InHalfway", EffectIn, 50, 250, {-25, -12}, 100, {50, 25}},
    {"OutHalfway", EffectOut, 50, 100, {50, 25}, 250, {-25, -12}},
    {"InAtStartHasNoArrivingPicture", EffectIn, 0, 200, {0, 0}, 0, {100, 50}},
    {"InAtEnd", EffectIn, 100, 300, {-50, -25}, 200, {0, 0}},
    {"OutAtEnd", EffectOut, 100, 0, {100, 50}, 200, {0, 0}},
};

class FadeFrames : public ::testing::TestWithParam<FadeCase> {};

}  // namespace

TEST_P(FadeFrames, PictureWidthsAndPositions)
{
    const FadeCase& c = GetParam();
    HostWidget host;
    EffectFade* effect = EffectFade::newEffect();
    effect->SetEffectParam(SolidPixmap(200, 100), {10, 20}, c.type, 500, &host, {});
    effect->SetPixmapIn(SolidPixmap(200, 100, Qt::blue));
    QTimeLine* timeLine = TimeLineOf(effect);
    ASSERT_NE(timeLine, nullptr);
    EXPECT_EQ(timeLine->endFrame(), 100);
    EXPECT_EQ(timeLine->updateInterval(), 10);

    ShowFrame(effect, "ResizeImage", c.frame);
    auto* panel = FindPanel<FadeWidget>(&host);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(10, 20, 200, 100));
    // Progress rises with the frame for both types; the direction shows in the picture sizes
    // alone.
    EXPECT_DOUBLE_EQ(panel->progress(), c.frame / 100.0);
    EXPECT_EQ(panel->scaledLeavingPixmap().width(), c.leavingWidth);
    EXPECT_EQ(panel->scaledLeavingPixmap().isNull(), c.leavingWidth == 0);
    EXPECT_EQ(panel->leavingPosition(), c.leavingAt);
    EXPECT_EQ(panel->scaledArrivingPixmap().width(), c.arrivingWidth);
    EXPECT_EQ(panel->scaledArrivingPixmap().isNull(), c.arrivingWidth == 0);
    EXPECT_EQ(panel->arrivingPosition(), c.arrivingAt);
    EffectFade::deleteEffect(effect);
}

INSTANTIATE_TEST_SUITE_P(Effects, FadeFrames, ::testing::ValuesIn(kFadeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FadeEffect, WithoutArrivingPictureTheLeavingOneFadesOnBlack)
{
    HostWidget host;
    EffectFade* effect = EffectFade::newEffect();
    effect->SetPixmapIn(SolidPixmap(10, 10));  // no panel yet: ignored
    effect->SetEffectParam(SolidPixmap(200, 100), {0, 0}, EffectOut, 500, &host, {});
    // The last frame going out has shrunk the leaving picture to nothing, so the panel's centre
    // shows the bare ground.
    ShowFrame(effect, "ResizeImage", 100);
    auto* panel = FindPanel<FadeWidget>(&host);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->scaledArrivingPixmap().isNull());
    EXPECT_EQ(HostPixel(host, {100, 50}), QColor(Qt::black));
    EffectFade::deleteEffect(effect);
}

TEST(SimpleFadeEffect, OpacityFollowsTheFrames)
{
    HostWidget host;
    EffectSimpleFade* effect = EffectSimpleFade::newEffect();
    // Ten seconds keep the started time line near its beginning while the test sets frames by
    // hand.
    effect->SetEffectParam(SolidPixmap(50, 40), {5, 6}, EffectOut, 10000, &host, {});
    auto* panel = FindPanel<SimpleFadeWidget>(&host);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(5, 6, 50, 40));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(TimeLineOf(effect)->updateInterval(), 40);

    effect->Start();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_DOUBLE_EQ(panel->opacity(), 1.0);
    ShowFrame(effect, "ChangeImage", 100);
    EXPECT_DOUBLE_EQ(panel->opacity(), 0.0);
    // The fade ends by opacity alone: the panel still counts as visible, but the host's colour
    // shows through it.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(HostPixel(host, {20, 20}), kHostColour);

    effect->SetEffectParam(SolidPixmap(50, 40), {5, 6}, EffectIn, 10000, &host, {});
    // Looked up again, because the earlier pointer need not outlive a second configuration.
    panel = FindPanel<SimpleFadeWidget>(&host);
    ShowFrame(effect, "ChangeImage", 25);
    EXPECT_DOUBLE_EQ(panel->opacity(), 0.25);
    ShowFrame(effect, "ChangeImage", 100);
    EXPECT_EQ(HostPixel(host, {20, 20}), kPictureColour);
    EffectSimpleFade::deleteEffect(effect);
}
