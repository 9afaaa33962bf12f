/*
 * Sets up the slide and wipe effects, requests single frames through ShowFrame, and checks which
 * part of the picture the panel then shows. The tables hold the expected geometry and the
 * parameterised tests run one row at a time: SetEffectParam first, then the timeline checks, then
 * the frames. A slide keeps its panel still and moves a source rectangle over the picture; a wipe
 * moves the picture by an offset inside a panel of the picture's size. The plain tests cover
 * painted pixels, an unknown mode, and reuse of one effect for a second picture.
 */
#include "effects/effect_slide.h"
#include "effects/effect_wipe.h"
#include "effects/slide_panel.h"
#include "effects/wipe_panel.h"
#include "tests/effects/effect_test_support.h"

using namespace effecttest;

namespace {

struct SlideCase {
    const char* name;
    // Held as an int so that a row can carry 9, a value outside the named modes; the test casts it
    // on use.
    int mode;
    QSize picture;
    QSize view;
    // Picture length minus view length along the slide: 1000 - 250 = 750, and 200 - 250 = -50 when
    // the view is the wider one.
    int lastFrame;
    QRect sourceAtFirst;
    QRect sourceAtLast;
};

void PrintTo(const SlideCase& c, std::ostream* out)
{
    *out << c.name;
}

// Right-to-left and bottom-to-top begin at the far end (750) and finish at 0. The unknown mode
// still gets the vertical distance, 1000 - 250 = 750, but its source rectangle stays empty.
const SlideCase kSlideCases[] = {
    {"LeftToRight", SlideLeftToRight, {1000, 100}, {250, 100}, 750, {0, 0, 250, 100}, {750, 0, 250, 100}},
    {"RightToLeft", SlideRightToLeft, {1000, 100}, {250, 100}, 750, {750, 0, 250, 100}, {0, 0, 250, 100}},
    {"BottomToTop", SlideBottomToTop, {100, 1000}, {100, 250}, 750, {0, 750, 100, 250}, {0, 0, 100, 250}},
    {"TopToBottom", SlideTopToBottom, {100, 1000}, {100, 250}, 750, {0, 0, 100, 250}, {0, 750, 100, 250}},
    {"ViewWiderThanPicture", SlideLeftToRight, {200, 100}, {250, 100}, -50, {0, 0, 250, 100}, {-50, 0, 250, 100}},
    {"UnknownMode", 9, {100, 1000}, {100, 250}, 750, {}, {}},
};

class SlideFrames : public ::testing::TestWithParam<SlideCase> {};

struct WipeCase {
    const char* name;
    tagEffectType type;
    int mode;
    int frame;
    // An entering picture starts one full length away and closes in: from the right, 300 - 100 =
    // 200 at frame 100. A leaving one starts at 0 and moves out by the frame number, so frame 100
    // upwards gives -100.
    QPoint offset;
};

void PrintTo(const WipeCase& c, std::ostream* out)
{
    *out << c.name;
}

// A 300 x 100 picture.
const WipeCase kWipeCases[] = {
    {"InFromRight", EffectIn, WipeRight, 100, {200, 0}},
    {"InFromLeft", EffectIn, WipeLeft, 100, {-200, 0}},
    {"InFromBottomDone", EffectIn, WipeBottom, 100, {0, 0}},
    {"OutUpwardEnd", EffectOut, WipeTop, 100, {0, -100}},
    {"OutRight", EffectOut, WipeRight, 300, {300, 0}},
};

class WipeFrames : public ::testing::TestWithParam<WipeCase> {};

}  // namespace

TEST_P(SlideFrames, SourceRectangles)
{
    const SlideCase& c = GetParam();
    HostWidget host;
    EffectSlide effect(&host);
    auto* panel = FindPanel<SlidePanel>(&host);
    ASSERT_NE(panel, nullptr);
    effect.SetEffectParam(SolidPixmap(c.picture.width(), c.picture.height()), {10, 20},
                          static_cast<tagSlideMode>(c.mode), c.view, 500);
    // The panel takes the size of the view, not of the picture, and stays hidden until the first
    // frame is shown.
    EXPECT_EQ(panel->geometry(), QRect(QPoint(10, 20), c.view));
    EXPECT_FALSE(panel->isVisible());
    QTimeLine* timeLine = TimeLineOf(&effect);
    EXPECT_EQ(timeLine->endFrame(), c.lastFrame);
    EXPECT_EQ(timeLine->easingCurve().type(), QEasingCurve::InOutSine);

    ShowFrame(&effect, "MoveImage", 0);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->sourceRect(), c.sourceAtFirst);
    ShowFrame(&effect, "MoveImage", c.lastFrame);
    EXPECT_EQ(panel->sourceRect(), c.sourceAtLast);
}

INSTANTIATE_TEST_SUITE_P(Effects, SlideFrames, ::testing::ValuesIn(kSlideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The view shows the picture under it, nothing beyond the picture's ends, and nothing at all without a
// source rectangle.
TEST(SlideEffect, ViewShowsOnlyThePictureUnderIt)
{
    HostWidget host;
    EffectSlide effect(&host);
    QPixmap picture = SolidPixmap(200, 100);
    {
        QPainter painter(&picture);
        painter.fillRect(100, 0, 100, 100, Qt::blue);
    }
    effect.SetEffectParam(picture, {0, 0}, SlideLeftToRight, {250, 100}, 500);
    // At frame 50 the view starts at picture x 50, so the colour change at 100 falls on view x 50
    // and the picture ends at view x 150.
    ShowFrame(&effect, "MoveImage", 50);
    EXPECT_EQ(HostPixel(host, {49, 50}), kPictureColour);
    EXPECT_EQ(HostPixel(host, {50, 50}), QColor(Qt::blue));
    EXPECT_EQ(HostPixel(host, {200, 50}), kHostColour);

    effect.SetEffectParam(picture, {0, 0}, static_cast<tagSlideMode>(9), {250, 100}, 500);
    ShowFrame(&effect, "MoveImage", 50);
    EXPECT_EQ(HostPixel(host, {10, 50}), kHostColour);
}

TEST_P(WipeFrames, OffsetAndVisiblePart)
{
    const WipeCase& c = GetParam();
    EffectWipe effect;
    auto* panel = FindPanel<WipePanel>(nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isWindow());
    effect.SetEffectParam(SolidPixmap(300, 100), {40, 50}, c.type, static_cast<tagWipeMode>(c.mode), 500);
    EXPECT_EQ(panel->geometry(), QRect(40, 50, 300, 100));
    // The timeline counts one frame per pixel along the wipe, so its end is the picture's width or
    // its height.
    const bool horizontal = c.mode == WipeLeft || c.mode == WipeRight;
    EXPECT_EQ(TimeLineOf(&effect)->endFrame(), horizontal ? 300 : 100);

    ShowFrame(&effect, "MoveImage", c.frame);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->offset(), c.offset);
    EXPECT_EQ(VisiblePart(panel), QRegion(QRect(c.offset, QSize(300, 100))).intersected(panel->rect()));
}

INSTANTIATE_TEST_SUITE_P(Effects, WipeFrames, ::testing::ValuesIn(kWipeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WipeEffect, OutStartsWithTheWholePictureAgain)
{
    EffectWipe effect;
    auto* panel = FindPanel<WipePanel>(nullptr);
    effect.SetEffectParam(SolidPixmap(300, 100), {0, 0}, EffectOut, WipeTop, 10000);
    ShowFrame(&effect, "MoveImage", 100);
    // The first wipe must really have pushed the picture out, or the check after the restart would
    // prove nothing.
    ASSERT_TRUE(VisiblePart(panel).isEmpty());

    // 10000 ms over 100 frames is about 100 ms a frame, which leaves time to read the offset
    // before the picture moves.
    effect.SetEffectParam(SolidPixmap(300, 100), {0, 0}, EffectOut, WipeTop, 10000);
    effect.Start();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->offset(), QPoint(0, 0));
    EXPECT_EQ(VisiblePart(panel), QRegion(panel->rect()));
}
