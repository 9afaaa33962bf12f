/*
 * Checks the loading animation: its twelve resource pictures, their cycle, and where its panel
 * appears with and without a parent. Most tests start the effect with a very long interval and
 * call its update slot themselves; the last one lets the timer work.
 */
#include "effects/effect_load.h"
#include "effects/load_panel.h"
#include "tests/effects/effect_test_support.h"

#include <QTest>

using namespace effecttest;

namespace {

// Both sides of a comparison are converted to ARGB32, since images of different formats compare
// unequal even with the same pixels.
QImage LoadingPicture(int number)
{
    return QImage(QStringLiteral(":/image/Loading_%1.png").arg(number)).convertToFormat(QImage::Format_ARGB32);
}

bool Shows(const LoadPanel* panel, int number)
{
    return panel->pixmap().toImage().convertToFormat(QImage::Format_ARGB32) == LoadingPicture(number);
}

// A failed call ends this helper only; the calling test goes on.
void Step(EffectLoad& effect, int times)
{
    for (int i = 0; i < times; ++i) ASSERT_TRUE(QMetaObject::invokeMethod(&effect, "UpdateImage", Qt::DirectConnection));
}

}  // namespace

TEST(LoadEffect, TwelveDistinctTransparentPictures)
{
    for (int number = 1; number <= 12; ++number) {
        const QImage picture = LoadingPicture(number);
        EXPECT_EQ(picture.size(), QSize(219, 198)) << number;
        EXPECT_TRUE(picture.hasAlphaChannel()) << number;
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << number;
        if (number > 1) {
            EXPECT_NE(picture, LoadingPicture(number - 1)) << number;
        }
    }
}

TEST(LoadEffect, CentresOnItsParentAndWrapsAfterTwelve)
{
    HostWidget host;
    EffectLoad effect(&host, {});
    auto* panel = FindPanel<LoadPanel>(&host);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->size(), QSize(219, 198));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(Shows(panel, 1));

    effect.Start(100000);
    EXPECT_TRUE(panel->isVisible());
    // Half the space left over, rounded down: (800 - 219) / 2 = 290 and (600 - 198) / 2 = 201.
    EXPECT_EQ(panel->pos(), QPoint(290, 201));
    Step(effect, 1);
    EXPECT_TRUE(Shows(panel, 2));
    // From picture 2, ten steps reach 12 and the eleventh wraps to 1.
    Step(effect, 11);
    EXPECT_TRUE(Shows(panel, 1));

    // Stopping keeps the place in the cycle.
    Step(effect, 3);
    effect.Stop();
    EXPECT_FALSE(panel->isVisible());
    effect.Start(100000);
    EXPECT_TRUE(Shows(panel, 4));
    Step(effect, 1);
    EXPECT_TRUE(Shows(panel, 5));
}

TEST(LoadEffect, ModalWindowCentresOverItsParent)
{
    HostWidget host;
    host.move(100, 50);
    EffectLoad effect(&host, Qt::Dialog | Qt::FramelessWindowHint);
    effect.StartWithModalMode(100000);
    auto* panel = FindPanel<LoadPanel>(&host);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isWindow());
    EXPECT_TRUE(panel->isModal());
    // A window's position is in screen coordinates, so the host's own position is added to the
    // centring offset.
    EXPECT_EQ(panel->pos(), host.pos() + QPoint(290, 201));
    effect.Stop();
    EXPECT_FALSE(panel->isVisible());
}

TEST(LoadEffect, WithoutParentStaysWhereItStands)
{
    EffectLoad effect(nullptr, {});
    auto* panel = FindPanel<LoadPanel>(nullptr);
    ASSERT_NE(panel, nullptr);
    panel->move(33, 44);
    effect.StartWithModalMode(100000);
    EXPECT_TRUE(panel->isVisible());
    // Modality needs a parent as well: without one, StartWithModalMode() shows an ordinary window.
    EXPECT_FALSE(panel->isModal());
    EXPECT_EQ(panel->pos(), QPoint(33, 44));
}

TEST(LoadEffect, TimerDrivesTheCycle)
{
    HostWidget host;
    EffectLoad effect(&host, {});
    auto* panel = FindPanel<LoadPanel>(&host);
    effect.Start(5);
    // The wait also runs the event loop, without which the timer would not fire.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Shows(panel, 1); }, 2000));
}
