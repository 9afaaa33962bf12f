// Zoom and panning through the page over the fake engine: the zoom level narrows the source rectangle
// and is kept, a drag on the picture moves the rectangle and stops at the picture's edges, and a click
// on the picture (not a drag) enters full screen; help that cannot be shown says so.
#include "tests/camera/flow_fixture.h"

#include <QFile>
#include <QLayout>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using flowtest::FlowTest;

namespace {

QRect PanRect()
{
    const shutterbox::PanRect& pan = capturetest::Script().pan;
    return QRect(QPoint(pan.left, pan.top), QPoint(pan.right, pan.bottom));
}

std::uint32_t StoredZoom()
{
    std::uint32_t level = 0;
    CDeviceConfigInfoMgr().GetTenZoomRate(&level);
    return level;
}

void Mouse(QWidget* page, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, page->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QApplication::sendEvent(page, &event);
}

// Presses the left button at `from`, moves by each step in turn and lets go.
void Drag(QWidget* page, QPoint from, std::initializer_list<QPoint> steps)
{
    Mouse(page, QEvent::MouseButtonPress, from, Qt::LeftButton);
    QPoint at = from;
    for (const QPoint& step : steps) Mouse(page, QEvent::MouseMove, at += step, Qt::LeftButton);
    Mouse(page, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

}  // namespace

TEST_F(FlowTest, ZoomNarrowsThePictureAndADragPansItWithinItsEdges)
{
    const std::int32_t notFlipped = 0;
    CDeviceConfigInfoMgr().SetFlip(&notFlipped);
    ASSERT_TRUE(startFlowPage());
    QWidget* video = page->form()->videoframe();

    page->sltScalerValueChange(5);  // half the picture
    EXPECT_EQ(StoredZoom(), 5u);
    const QRect zoomed = PanRect();
    EXPECT_NEAR(zoomed.width(), 320, 1);
    EXPECT_NEAR(zoomed.height(), 240, 1);
    EXPECT_EQ(video->cursor().shape(), Qt::OpenHandCursor);
    page->sltScalerValueChange(99);  // refused by the device: nothing changes
    EXPECT_EQ(StoredZoom(), 5u);
    EXPECT_EQ(PanRect(), zoomed);

    // Dragging the picture to the right shows more of its left side: the picture follows the mouse.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    const auto picture = [&] { return video->layout() ? video->layout()->geometry() : video->rect(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picture().isEmpty(); }, 5000));
    const QPoint middle = video->mapTo(page.get(), picture().center());
    Drag(page.get(), middle, {{10, 0}, {10, 0}});
    const QRect panned = PanRect();
    EXPECT_LT(panned.left(), zoomed.left());
    EXPECT_EQ(panned.top(), zoomed.top());
    EXPECT_EQ(panned.size(), zoomed.size());
    EXPECT_FALSE(page->IsFullScreen()) << "a drag is no click";
    EXPECT_EQ(video->cursor().shape(), Qt::OpenHandCursor);

    // A drag past the picture's edge leaves the rectangle where it was.
    Drag(page.get(), middle, {{0, -5000}});
    EXPECT_EQ(PanRect(), panned);

    Drag(page.get(), middle, {});
    EXPECT_TRUE(page->IsFullScreen());
}

// Where no program of the desktop opens web pages, the help says so and where the page lies.
TEST_F(FlowTest, HelpThatNoProgramCanShowIsExplained)
{
    ASSERT_TRUE(startFlowPage());
    QTemporaryDir noPrograms;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(noPrograms.path()));
    for (const char* desktop : {"BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        qunsetenv(desktop);
    flowtest::MessageCatcher catcher;
    page->ShowHelp();
    qputenv("PATH", path);
    ASSERT_EQ(catcher.messages.size(), 1);
    EXPECT_TRUE(catcher.messages.first().contains(QStringLiteral("CameraOverview.html"))) << catcher.messages.first().toStdString();
}
