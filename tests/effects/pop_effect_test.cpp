/*
 * Checks the pop effect, which overshoots to 1.3 times the picture's size, by setting frames and
 * reading the panel's scale, mask and pixels. The panel has the overshoot size throughout, and its
 * mask cuts it down to the picture of the moment. Further tests cover the start modes, the end of
 * an out run and the rounded corners.
 */
#include "effects/effect_pop.h"
#include "effects/pop_panel.h"
#include "tests/effects/effect_test_support.h"

#include <QBitmap>

using namespace effecttest;

namespace {

struct PopCase {
    const char* name;
    tagEffectType type;
    int frame;
    // Going in climbs from 0.65 at frame 50 to 1.3 at frame 100, then settles at 1.0 by frame 130.
    // Going out mirrors this: frame 30 matches frame 100 going in, since 130 - 30 = 100.
    double scale;
    QSize picture;  // of the 200 x 100 one at that scale
};

void PrintTo(const PopCase& c, std::ostream* out)
{
    *out << c.name;
}

const PopCase kPopCases[] = {
    {"InFrame50", EffectIn, 50, 0.65, {130, 65}},
    {"InFrame100", EffectIn, 100, 1.3, {260, 130}},
    {"InFrame130", EffectIn, 130, 1.0, {200, 100}},
    {"OutFrame0", EffectOut, 0, 1.0, {200, 100}},
    {"OutFrame30", EffectOut, 30, 1.3, {260, 130}},
    {"OutFrame130", EffectOut, 130, 0.0, {0, 0}},
};

class PopFrames : public ::testing::TestWithParam<PopCase> {};

}  // namespace

TEST_P(PopFrames, ScaleAndPictureSize)
{
    const PopCase& c = GetParam();
    HostWidget host;
    EffectPop effect;
    effect.SetEffectParam(SolidPixmap(200, 100), {500, 300}, c.type, false, PopFromTopLeft, 400, &host, {});
    // Going in begins at frame 50, so the picture first appears at 0.65 of its size, not at
    // nothing.
    EXPECT_EQ(TimeLineOf(&effect)->startFrame(), c.type == EffectIn ? 50 : 0);
    EXPECT_EQ(TimeLineOf(&effect)->endFrame(), 130);

    ShowFrame(&effect, "ResizeImage", c.frame);
    auto* panel = FindPanel<PopPanel>(&host);
    ASSERT_NE(panel, nullptr);
    EXPECT_DOUBLE_EQ(panel->scale(), c.scale);
    EXPECT_EQ(panel->scaledPixmap().size(), c.picture);
    // At scale 0 the mask must be non-empty yet lie outside the panel, because VisiblePart() takes
    // an empty mask for no mask and would report the whole panel.
    EXPECT_EQ(VisiblePart(panel), QRegion(QRect(QPoint(0, 0), c.picture)));
}

INSTANTIATE_TEST_SUITE_P(Effects, PopFrames, ::testing::ValuesIn(kPopCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PopEffect, StartModePlacesThePanelAndThePicture)
{
    HostWidget host;
    const struct {
        // An int, so that 5, a value with no named mode, can be tried; its picture is never
        // visible.
        int startMode;
        // The panel is 260 x 130, which is 60 and 30 more than the picture. Centred, it moves back
        // by half of that: 500 - 30 = 470 and 300 - 15 = 285.
        QPoint panelAt;
        QRegion visibleAtFullSize;
    } cases[] = {
        {PopFromCentre, {470, 285}, QRegion(30, 15, 200, 100)},
        {PopFromTopLeft, {500, 300}, QRegion(0, 0, 200, 100)},
        {5, {500, 300}, QRegion()},
    };
    for (const auto& c : cases) {
        EffectPop effect;
        effect.SetEffectParam(SolidPixmap(200, 100), {500, 300}, EffectIn, false,
                              static_cast<tagPopStartMode>(c.startMode), 400, &host, {});
        ShowFrame(&effect, "ResizeImage", 130);
        auto* panel = FindPanel<PopPanel>(&host);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->geometry(), QRect(c.panelAt, QSize(260, 130))) << "start mode " << c.startMode;
        EXPECT_EQ(VisiblePart(panel), c.visibleAtFullSize) << "start mode " << c.startMode;
        // What the parent shows: the picture exactly over the rectangle at the position, or nothing.
        const QColor inside = c.startMode == 5 ? kHostColour : kPictureColour;
        // The picture covers x 500 to 699 and y 300 to 399. The point (700, 400) still lies within
        // the panel in both named modes, so it shows the host only thanks to the mask.
        EXPECT_EQ(HostPixel(host, {500, 300}), inside);
        EXPECT_EQ(HostPixel(host, {699, 399}), inside);
        EXPECT_EQ(HostPixel(host, {700, 400}), kHostColour);
    }
}

TEST(PopEffect, OutStartsWholeAndEndsWithNothingShown)
{
    HostWidget host;
    EffectPop effect;
    effect.SetEffectParam(SolidPixmap(200, 100), {100, 100}, EffectOut, true, PopFromCentre, 400, &host, {});
    effect.Start();
    auto* panel = FindPanel<PopPanel>(&host);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_DOUBLE_EQ(panel->scale(), 1.0);
    EXPECT_EQ(HostPixel(host, {200, 150}), kPictureColour);

    ShowFrame(&effect, "ResizeImage", 130);
    // The panel stays visible as a widget; the mask alone makes it vanish.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(VisiblePart(panel).isEmpty());
    EXPECT_EQ(HostPixel(host, {200, 150}), kHostColour);
}

// The corner pictures cut 5, 3, 2, 1 and 1 pixels from the outer side of the rows nearest the corner.
TEST(PopEffect, DialogMaskRoundsEveryCorner)
{
    // A QRegion made from a bitmap holds the bitmap's set pixels, so contains() tells whether a
    // pixel is kept.
    const QRegion shown(EffectPop::CreateDialogMask(20, 16));
    // Indexed by the distance from the top or bottom edge: the outermost row of 20 pixels keeps x
    // 5 to 14, the next one 3 to 16.
    const int cut[] = {5, 3, 2, 1, 1, 0, 0, 0};
    for (int row = 0; row < 8; ++row) {
        for (int fromSide = 0; fromSide < 8; ++fromSide) {
            const bool expected = fromSide >= cut[row];
            // The same distances mirrored into all four corners, with 19 and 15 as the last column
            // and row.
            const QPoint corners[] = {{fromSide, row}, {19 - fromSide, row}, {fromSide, 15 - row}, {19 - fromSide, 15 - row}};
            for (const QPoint& p : corners) EXPECT_EQ(shown.contains(p), expected) << p.x() << "," << p.y();
        }
    }
    // The loops cover eight columns from either side; these are the four left in the middle, kept
    // over the full height.
    EXPECT_TRUE(shown.contains(QRect(8, 0, 4, 16)));
}

TEST(PopEffect, MaskedPictureHasRoundedCornersOnScreen)
{
    HostWidget host;
    EffectPop effect;
    effect.SetEffectParam(SolidPixmap(200, 100), {500, 300}, EffectIn, true, PopFromCentre, 400, &host, {});
    ShowFrame(&effect, "ResizeImage", 130);
    const QImage screen = host.grab().toImage();
    // Pairs on both sides of the cuts: row 300 loses 5 pixels at either end, so 505 and 694 are
    // its outermost picture pixels. The side columns lose five rows, so 305 and 394 are the first
    // ones kept.
    const struct {
        QPoint at;
        bool picture;
    } pixels[] = {
        {{500, 300}, false}, {{504, 300}, false}, {{505, 300}, true},  {{500, 304}, false}, {{500, 305}, true},
        {{699, 300}, false}, {{694, 300}, true},  {{500, 399}, false}, {{505, 399}, true},  {{699, 399}, false},
        {{694, 399}, true},  {{699, 395}, false}, {{699, 394}, true},  {{600, 350}, true},  {{700, 350}, false},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(screen.pixelColor(p.at), p.picture ? kPictureColour : kHostColour) << p.at.x() << "," << p.at.y();
}
