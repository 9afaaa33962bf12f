// Runs on a display of its own. The wait pictures and a "FontList" (two fonts and a link to one of
// them, which is not installed) lie beside this test program.
#include "shell/common/wait_feedback.h"
#include "shell/common/wait_frames.h"

#include <QDeadlineTimer>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

const QRgb kOwnerColour = qRgb(200, 0, 0);

// The mapped top-level windows named "QVX WaitWindow", seen over a display connection of our own.
int waitWindowsMapped()
{
    // The X server is asked directly, because what Qt knows of its own windows would not prove
    // that one is really on the screen.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // The connection is closed on each way out, including the early return.
    const auto disconnect = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>(c, &xcb_disconnect);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    // -1 equals none of the counts the tests wait for, so a failed query cannot pass as "no
    // windows".
    if (!tree) return -1;
    int mapped = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        // The length of 64 is in units of 4 bytes, so up to 256 bytes of the title are fetched.
        xcb_get_property_reply_t* name = xcb_get_property_reply(
            c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64), nullptr);
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        // The property value has no terminator, so the title is built from its stated length.
        const QByteArray title = name ? QByteArray(static_cast<const char*>(xcb_get_property_value(name)),
                                                   xcb_get_property_value_length(name))
                                      : QByteArray();
        // A window can vanish between the tree query and these requests; its replies are then null
        // and it counts as 0.
        mapped += title == "QVX WaitWindow" && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        // XCB replies are allocated with malloc() and belong to the caller, and free() accepts the
        // null ones.
        std::free(name);
        std::free(attributes);
    }
    std::free(tree);
    return mapped;
}

// Polls for up to 3 s, letting the GUI thread run its events in between.
bool eventually(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(3000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        // Showing and hiding the owner depends on events, so a plain sleep here could wait for a
        // change that does not arrive.
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

// The index of the frame that the grabbed picture shows inside the window's shape, -1 for none.
int shownFrame(const QImage& grabbed)
{
    // The frames are the shared ones, so the walk below must end at the index where it began.
    WaitFrames& frames = WaitFrames::shared();
    const QRegion shape = frames.mask();
    const int start = frames.index();
    for (int k = 0; k < WaitFrames::kFrameCount; ++k) {
        const QImage frame = frames.current();
        bool same = true;
        for (const QRect& run : shape)
            for (int x = run.left(); same && x <= run.right(); ++x)
                same = (grabbed.pixel(x, run.top()) & 0xFFFFFF) == (frame.pixel(x, run.top()) & 0xFFFFFF);
        const int index = frames.index();
        frames.advance();
        if (same) {
            while (frames.index() != start) frames.advance();  // leave the animation where it was
            return index;
        }
    }
    return -1;
}

class WaitWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QPalette palette = owner.palette();
        // A solid background in one known colour lets the tests tell the owner from the wait
        // picture drawn over it.
        palette.setColor(QPalette::Window, QColor(kOwnerColour));
        owner.setPalette(palette);
        owner.setAutoFillBackground(true);
        owner.setGeometry(200, 150, 400, 300);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        // A window left over from an earlier test would spoil the counts, so each test starts from
        // zero.
        ASSERT_EQ(waitWindowsMapped(), 0);
    }
    QImage grabCentre(QSize size) const
    {
        const QRect area = owner.geometry();
        // With the owner at (200, 150), 400 by 300 in size, a 72 by 72 picture is taken at x = 200
        // + 164 = 364 and y = 150 + 114 = 264. The screen is grabbed instead of the widget,
        // because the wait window is a separate top-level window.
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.left() + (area.width() - size.width()) / 2,
                         area.top() + (area.height() - size.height()) / 2, size.width(), size.height())
            .toImage();
    }

    QWidget owner;
};

}  // namespace

TEST_F(WaitWindowTest, AnimatesOverItsOwnerWhileTheGuiThreadSleeps)
{
    const QSize size = WaitFrames::shared().size();
    ASSERT_EQ(size, QSize(72, 72));
    QImage first, second;
    {
        CWaitWindow wait(&owner);
        // No Qt events are processed during these sleeps, so a change between the two grabs shows
        // that the animation does not need the event loop of this thread.
        QThread::msleep(300);  // the GUI thread is busy from here on
        first = grabCentre(size);
        QThread::msleep(400);
        second = grabCentre(size);
        QThread::msleep(300);
    }
    // Matching steps through the shared frames, so it is left until the wait window is gone.
    const int firstFrame = shownFrame(first);
    const int secondFrame = shownFrame(second);
    EXPECT_GE(firstFrame, 0);
    EXPECT_GE(secondFrame, 0);
    EXPECT_NE(firstFrame, secondFrame);
    // Outside its round shape the owner shows through.
    EXPECT_EQ(first.pixel(0, 0) & 0xFFFFFF, kOwnerColour & 0xFFFFFF);
    EXPECT_EQ(second.pixel(size.width() - 1, size.height() - 1) & 0xFFFFFF, kOwnerColour & 0xFFFFFF);
    EXPECT_TRUE(eventually([] { return waitWindowsMapped() == 0; }));
}

TEST_F(WaitWindowTest, NestedWindowsShowOnceAndFollowTheOwner)
{
    {
        CWaitWindow outer(&owner);
        // The window need not be there as soon as the constructor returns, hence the polling.
        EXPECT_TRUE(eventually([] { return waitWindowsMapped() == 1; }));
        {
            CWaitWindow inner(&owner);
            // Polling would succeed at once with the outer window alone; the pause gives a wrongly
            // created second one time to appear.
            QThread::msleep(150);
            EXPECT_EQ(waitWindowsMapped(), 1);
        }
        QThread::msleep(150);
        EXPECT_EQ(waitWindowsMapped(), 1);
        // The wait window goes away with a hidden owner and returns with it, while the same object
        // stays alive.
        owner.hide();
        EXPECT_TRUE(eventually([] { return waitWindowsMapped() == 0; }));
        owner.show();
        EXPECT_TRUE(eventually([] { return waitWindowsMapped() == 1; }));
    }
    EXPECT_TRUE(eventually([] { return waitWindowsMapped() == 0; }));
}

TEST(PrivateFonts, InstalledForTheProcessWhileTheInstallerLives)
{
    // Application fonts are numbered from 0 in order of loading, so the ids used below hold only
    // if nothing in this process has loaded one before.
    ASSERT_TRUE(QFontDatabase::applicationFontFamilies(0).isEmpty());
    {
        CPrivateFonts fonts;
        EXPECT_EQ(QFontDatabase::applicationFontFamilies(0), QStringList("DejaVu Sans"));
        EXPECT_EQ(QFontDatabase::applicationFontFamilies(1), QStringList("DejaVu Sans"));
        EXPECT_TRUE(QFontDatabase::applicationFontFamilies(2).isEmpty());  // the link is left alone
        // QFont stores substitute names in lower case, which is why the family appears differently
        // here than in the lines above.
        EXPECT_EQ(QFont::substitute(QStringLiteral("RudOviv-Orador")), QStringLiteral("dejavu sans"));
    }
    // The list is checked here because substitute() returns the asked name itself when there is no
    // substitution.
    EXPECT_TRUE(QFont::substitutes(QStringLiteral("RudOviv-Orador")).isEmpty());
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(0).isEmpty());
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(1).isEmpty());
}
