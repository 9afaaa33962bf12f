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

QImage OnScreen(QWidget* window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
}

}  // namespace

TEST(PanelsOnX11, WindowPanelIsOpaqueWithoutCompositing)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    HostWidget host;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EffectMove* effect = EffectMove::newEffect();
    effect->SetEffectParam(HalfTransparentPicture(), host.mapToGlobal(QPoint(0, 0)), EffectOut, MoveRight, 300, &host,
                           Qt::FramelessWindowHint | Qt::Tool, -1);
    effect->Start();
    auto* panel = FindPanel<MoveWidget>(&host);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    EXPECT_TRUE(panel->isWindow());
    EXPECT_FALSE(panel->testAttribute(Qt::WA_TranslucentBackground));

    const QImage screen = OnScreen(panel);
    EXPECT_EQ(screen.pixelColor(25, 25), kPictureColour);
    EXPECT_EQ(screen.pixelColor(75, 25), panel->palette().color(QPalette::Window));
    EffectMove::deleteEffect(effect);
}

TEST(PanelsOnX11, ChildPanelStaysSeeThrough)
{
    HostWidget host;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EffectMove* effect = EffectMove::newEffect();
    effect->SetEffectParam(HalfTransparentPicture(), {10, 10}, EffectOut, MoveRight, 300, &host, {}, -1);
    effect->Start();
    auto* panel = FindPanel<MoveWidget>(&host);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TranslucentBackground));
    QTest::qWait(50);

    const QImage screen = OnScreen(&host);
    EXPECT_EQ(screen.pixelColor(35, 35), kPictureColour);
    EXPECT_EQ(screen.pixelColor(85, 35), kHostColour);
    EffectMove::deleteEffect(effect);
}
