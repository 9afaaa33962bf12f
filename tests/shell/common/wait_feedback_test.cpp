/*
 * Tests the feedback shown during long work: the busy cursor, the animation frames and the wait
 * window. The cursor and window cases nest two objects in inner scopes and look at the
 * application's state after each scope ends. The frame cases write numbered pictures whose red
 * level is their index, so the colour of one pixel tells which frame is current.
 */
#include "shell/common/system_helpers.h"
#include "shell/common/wait_feedback.h"
#include "shell/common/wait_frames.h"
#include "tests/support/temp_home.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

Qt::CursorShape overrideShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // With no override cursor the blank shape is returned, which differs from both shapes the test
    // expects.
    return cursor ? cursor->shape() : Qt::BlankCursor;
}

// Frame i (counted from 0) is a plain picture whose red level is i.
void writeFrame(const QString& folder, int index, QSize size = QSize(4, 3))
{
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(qRgb(index, 0, 0));
    // File names count from 1 while indexes count from 0, so index 11 is saved as
    // "Loading_12.png".
    ASSERT_TRUE(frame.save(folder + QStringLiteral("/Loading_%1.png").arg(index + 1)));
}

int waitWindowsShown()
{
    int shown = 0;
    for (const QWidget* w : QApplication::topLevelWidgets())
        shown += w->isVisible() && w->windowTitle() == QLatin1String("QVX WaitWindow");
    return shown;
}

}  // namespace

TEST(WaitCursor, NestedObjectsKeepTheBusyCursorUntilTheLastEnds)
{
    // Override cursors form a stack, and this one lies below the busy cursor to show that it comes
    // back afterwards.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        CWaitCursor outer;
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
        {
            CWaitCursor inner;
            EXPECT_EQ(overrideShape(), Qt::WaitCursor);
        }
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(overrideShape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    // A null cursor here proves that the nested objects left no extra entry on the stack.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(WaitFrames, AMissingFrameSendsTheAnimationBackToTheFirst)
{
    testsupport::TempHome home;
    const QString folder = home.filePath("WaitImage");
    QDir().mkpath(folder);
    writeFrame(folder, 0, QSize(6, 5));
    for (int i = 1; i < WaitFrames::kFrameCount; ++i)
        if (i != 11) writeFrame(folder, i);  // "Loading_12.png" is missing
    WaitFrames frames(folder);
    EXPECT_EQ(frames.size(), QSize(6, 5));  // the first frame fixes the size
    std::vector<int> shown;
    for (int step = 0; step < 14; ++step) {
        shown.push_back(qRed(frames.current().pixel(0, 0)));
        frames.advance();
    }
    // After frame 10 the next one is missing, so the sequence restarts at 0: eleven steps show 0
    // to 10, and the remaining three of the 14 show 0, 1 and 2.
    EXPECT_EQ(shown, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 2}));
}

TEST(WaitFrames, AllFramesWrapAroundAndTheMaskShapesTheWindow)
{
    testsupport::TempHome home;
    const QString folder = home.filePath("WaitImage");
    QDir().mkpath(folder);
    for (int i = 0; i < WaitFrames::kFrameCount; ++i) writeFrame(folder, i);
    QImage mask(4, 3, QImage::Format_Indexed8);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.fill(0);
    // Only the two white pixels (1, 1) and (2, 1) belong to the shape, which makes a region at (1,
    // 1) of width 2 and height 1.
    mask.setPixel(1, 1, 1);
    mask.setPixel(2, 1, 1);
    ASSERT_TRUE(testsupport::WriteFile(folder + "/Loading_Mask.bmp", BmpFileFromBitmap(mask)));

    WaitFrames frames(folder);
    for (int i = 0; i < WaitFrames::kFrameCount; ++i) frames.advance();
    EXPECT_EQ(frames.index(), 0);
    EXPECT_EQ(frames.mask(), QRegion(1, 1, 2, 1));

    // A folder without pictures gives empty results, and advancing must still work and stay at
    // index 0.
    WaitFrames none(home.filePath("nothing"));
    EXPECT_TRUE(none.current().isNull());
    EXPECT_TRUE(none.size().isEmpty());
    EXPECT_TRUE(none.mask().isEmpty());
    none.advance();
    EXPECT_EQ(none.index(), 0);
}

TEST(WaitWindow, NestedObjectsShareOneWindowWithoutADisplay)
{
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    {
        CWaitWindow outer(&owner);
        EXPECT_EQ(waitWindowsShown(), 1);
        {
            CWaitWindow inner(&owner);
            EXPECT_EQ(waitWindowsShown(), 1);
        }
        EXPECT_EQ(waitWindowsShown(), 1);
    }
    EXPECT_EQ(waitWindowsShown(), 0);
}
