// On X11 without a compositing manager (as on this private Xvfb), a panel that is a window of its own
// stays opaque: its transparent parts show the window background on screen, never black. A panel inside
// its parent stays see-through.
#include "effects/effect_move.h"
#include "effects/move_widget.h"
#include "tests/effects/effect_test_support.h"

#include <QScreen>
#include <QTest>

using namespace effecttest;

namespace {

// Left half red, right half transparent.
QPixmap HalfTransparentPicture()
{
    QPixmap picture(100, 50);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 50, 50, kPictureColour);
    return picture;
}

QColor OnScreen(QWidget* window, QPoint point)
{
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage().pixelColor(point);
}

// Long enough for the picture to stay in place while the test looks.
constexpr int kDuration = 100000;

}  // namespace

TEST(PanelsOnX11, WindowPanelIsOpaqueWithoutCompositing)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    HostWidget host;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EffectMove* effect = EffectMove::newEffect();
    effect->SetEffectParam(HalfTransparentPicture(), host.mapToGlobal(QPoint(0, 0)), EffectOut, MoveRight, kDuration, &host,
                           Qt::FramelessWindowHint | Qt::Tool, -1);
    effect->Start();
    auto* panel = FindPanel<MoveWidget>(&host);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    EXPECT_TRUE(panel->isWindow());
    EXPECT_FALSE(panel->testAttribute(Qt::WA_TranslucentBackground));

    ASSERT_TRUE(QTest::qWaitFor([&] { return OnScreen(panel, {25, 25}) == kPictureColour; }, 5000));
    EXPECT_EQ(OnScreen(panel, {75, 25}), panel->palette().color(QPalette::Window));
    EffectMove::deleteEffect(effect);
}

TEST(PanelsOnX11, ChildPanelStaysSeeThrough)
{
    HostWidget host;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EffectMove* effect = EffectMove::newEffect();
    effect->SetEffectParam(HalfTransparentPicture(), {10, 10}, EffectOut, MoveRight, kDuration, &host, {}, -1);
    effect->Start();
    auto* panel = FindPanel<MoveWidget>(&host);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TranslucentBackground));
    ASSERT_TRUE(QTest::qWaitFor([&] { return OnScreen(&host, {35, 35}) == kPictureColour; }, 5000));
    EXPECT_EQ(OnScreen(&host, {85, 35}), kHostColour);
    EffectMove::deleteEffect(effect);
}
