// Zoom and panning through the page over the fake engine: the zoom level narrows the source rectangle
// and is kept, a drag on the picture moves the rectangle and stops at the picture's edges, and a click
// on the picture (not a drag) enters full screen; help that cannot be shown says so; the title bar's
// buttons stand out on a white picture.
#include "camera/titlebar_widget.h"
#include "tests/camera/flow_fixture.h"

#include <QFile>
#include <QLayout>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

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

// The title bar lies over the picture: on a white picture its buttons still stand out from what is
// behind them (3:1, as graphics must), on the dark band under them.
TEST_F(FlowTest, TheTitleBarsButtonsStandOutOnAWhitePicture)
{
    ASSERT_TRUE(startFlowPage());
    page->form()->frame_bottom()->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    page->form()->videoframe()->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    const QImage picture = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ITitlebarWidget* bar = page->titlebar()->form();
    for (QPushButton* button : {bar->btnGotoPhoto(), bar->btnGotoVideo(), bar->btn_Help(), bar->btn_Close()}) {
        const QRect area(button->mapTo(page.get(), QPoint(0, 0)), button->size());
        // What covers most of the button, and its brightest mark (the glyph).
        std::map<int, int> counts;
        int brightest = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const int grey = qGray(picture.pixel(x, y));
                ++counts[grey / 8];
                brightest = std::max(brightest, grey);
            }
        const int behind = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                               return a.second < b.second;
                           })->first * 8 + 4;
        const auto luminance = [](int grey) { return std::pow(grey / 255.0, 2.2); };
        EXPECT_GE((luminance(brightest) + 0.05) / (luminance(behind) + 0.05), 3.0)
            << button->objectName().toStdString() << ": mark " << brightest << " on " << behind;
    }
    // The gallery buttons' pictures are large enough to make out: 24 pixels or more across.
    const QImage plain = [&] {
        page->form()->frame_bottom()->setStyleSheet(QString());
        page->form()->videoframe()->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 0);"));
        return page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }();
    for (QPushButton* button : {bar->btnGotoPhoto(), bar->btnGotoVideo()}) {
        const QRect area(button->mapTo(page.get(), QPoint(0, 0)), button->size());
        QRect marks;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(plain.pixel(x, y)) > 80) marks |= QRect(x, y, 1, 1);
        EXPECT_GE(marks.width(), 24) << button->objectName().toStdString();
    }
}
