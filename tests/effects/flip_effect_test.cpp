/*
 * Checks the flip's panel size, its angle and its opacity at chosen frames, calling the frame slot
 * directly. Going in turns the picture from edge-on to face-on while it gains opacity, and going
 * out turns it back.
 */
#include "effects/effect_flip.h"
#include "effects/flip_panel.h"
#include "tests/effects/effect_test_support.h"

using namespace effecttest;

TEST(FlipEffect, PanelIsOneFifthTallerTruncated)
{
    HostWidget host;
    // The height is 6/5 of the picture's, rounded down: 201 gives 241.2 and so 241. An empty
    // picture still gets a panel, of size zero.
    const struct {
        QSize picture;
        QSize panel;
    } cases[] = {{{300, 200}, {300, 240}}, {{300, 201}, {300, 241}}, {{0, 0}, {0, 0}}};
    for (const auto& c : cases) {
        EffectFlip effect;
        effect.SetEffectParam(SolidPixmap(c.picture.width(), c.picture.height()), {7, 8}, EffectIn, 300, &host, {});
        auto* panel = FindPanel<FlipPanel>(&host);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->geometry(), QRect(QPoint(7, 8), c.panel)) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(TimeLineOf(&effect)->endFrame(), 90);
    }
}

TEST(FlipEffect, AngleAndOpacityFollowTheFrames)
{
    HostWidget host;
    EffectFlip effect;
    effect.SetEffectParam(SolidPixmap(300, 200), {0, 0}, EffectIn, 300, &host, {});
    auto* panel = FindPanel<FlipPanel>(&host);
    ASSERT_NE(panel, nullptr);

    const struct {
        int frame;
        // Going in, 90 minus the frame; going out, the frame itself.
        int angle;
        int red;  // the red of the picture, drawn at the frame's opacity over the green host
    } frames[] = {{0, 90, 0}, {45, 45, 128}, {90, 0, 255}};
    for (const auto& f : frames) {
        ShowFrame(&effect, "FlipImage", f.frame);
        EXPECT_EQ(panel->angle(), f.angle);
        // Frame 45 of 90 means half opacity, so red is 255 / 2, about 128. The tolerance of 2
        // absorbs rounding in the blending.
        EXPECT_NEAR(HostPixel(host, {150, 100}).red(), f.red, 2) << "frame " << f.frame;
    }
    // Face-on, the picture fills the panel's top and leaves the extra fifth below it empty.
    EXPECT_EQ(HostPixel(host, {150, 220}), kHostColour);

    effect.SetEffectParam(SolidPixmap(300, 200), {0, 0}, EffectOut, 300, &host, {});
    panel = FindPanel<FlipPanel>(&host);
    effect.Start();
    EXPECT_EQ(panel->angle(), 0);
    EXPECT_TRUE(panel->isVisible());
    ShowFrame(&effect, "FlipImage", 90);
    EXPECT_EQ(panel->angle(), 90);
}
